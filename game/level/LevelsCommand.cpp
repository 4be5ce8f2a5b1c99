#include "game/level/LevelsCommand.h"

#include <exception>
#include <stdexcept>

#include "game/level/LevelManager.h"

int RunLevelsCommand(std::optional<std::string> csvFile, std::ostream& out, std::ostream& err) {
  using Kelvana::LevelManager;
  try {
    LevelManager::LevelList names;
    if (csvFile) {
      names = LevelManager::CheckCatalogueFile(*csvFile);
    } else {
      names = *LevelManager::Levels();
      // The game cannot build a level from an empty catalogue, so neither is a success here.
      if (names.empty()) throw std::runtime_error("the level catalogue \"Levels\" has no levels");
    }
    for (const auto& name : names) out << name << '\n';
    out.flush();
    return 0;
  } catch (const std::exception& e) {
    err << "kelvana levels: " << e.what() << '\n';
    return 1;
  }
}
