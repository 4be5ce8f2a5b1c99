// The level catalogue, as the game reads it and as `levels --csv` checks it. Only CatalogueError
// may come out, and a text that passes the strict check reads the same in the game.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/level/CSVReader.h"
#include "game/level/LevelManager.h"

using Kelvana::CatalogueError;
using Kelvana::LevelManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);

  std::int32_t rows = 0;
  std::int32_t lastTextLine = 0;
  const std::int32_t openQuote = Kelvana::CSVReader::LoadFromStringAt(
      text, [&](std::int32_t index, std::vector<std::string>& fields, std::int32_t textLine) {
        FUZZ_CHECK(index == rows);
        FUZZ_CHECK(!fields.empty());
        FUZZ_CHECK(textLine > lastTextLine);
        lastTextLine = textLine;
        ++rows;
      });
  FUZZ_CHECK(openQuote >= 0);

  LevelManager::LevelList read;
  bool readOk = true;
  try {
    LevelManager::ReadCatalogue(text, "Levels", read);
  } catch (const CatalogueError&) {
    readOk = false;
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }

  try {
    const LevelManager::LevelList checked = LevelManager::CheckCatalogue(text, "Levels.csv");
    FUZZ_CHECK(!checked.empty());
    if (!text.starts_with("\xEF\xBB\xBF")) FUZZ_CHECK(readOk && read == checked);
  } catch (const CatalogueError& e) {
    FUZZ_CHECK(e.Line() >= 0);
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  return 0;
}
