/*
 * Directs a gameplay scene to a level file or a catalogue level through its test-level fields, the
 * file winning when both are given.
 */
#include "app/sim/LevelChoice.h"

#include <stdexcept>

#include "content/gameplay/RunLevels.h"
#include "engine/core/Templates.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"

namespace app::sim {
namespace {
// Level files are played under template names no catalogue level can have.
const std::string kFilePrefix = "@file:";
}  // namespace

void LevelChoice::Prepare() const {
  if (file.empty()) return;
  // The result is dropped: loading serves to make a bad file throw before anything is registered.
  Kelvana::LevelFile::Load(file);
  // For "a.json" this registers "Levels/@file:a.json", while Apply hands the scene "@file:a.json";
  // the prefix must match in both.
  content::RegisterRunLevelFile("Levels/" + kFilePrefix + file, file);
}

void LevelChoice::Apply(Kelvana::Gameplay& gameplay) const {
  if (!Given()) return;
  gameplay.isTest = true;
  if (!file.empty()) {
    gameplay.levelTest = kFilePrefix + file;
    return;
  }
  const auto levels = Kelvana::LevelManager::Levels();
  if (!levels) throw std::runtime_error("the level catalogue did not load (the log above says why)");
  gameplay.levelTest = Kelvana::Gameplay::LevelName(level, *levels);
}

std::string LevelChoice::NameOf(const Kelvana::Gameplay& gameplay) {
  const std::string& name = gameplay.levelTest;
  return name.rfind(kFilePrefix, 0) == 0 ? name.substr(kFilePrefix.size()) : name;
}

}  // namespace app::sim
