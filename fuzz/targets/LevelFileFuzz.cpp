// A level file. Reading never throws: whatever is wrong is a problem naming the file and a place.
// A level read without problems builds and checks, and only a template's own failure may stop
// the build, as a LevelFileError.

#include <exception>

#include "content/Content.h"
#include "engine/core/World.h"
#include "fuzz/FuzzSupport.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelChecker.h"
#include "game/level/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  content::RegisterAll();
  Kelvana::LevelFile level;
  try {
    level = Kelvana::LevelFile::Parse(fuzz::AsText(data, size), "fuzz.json");
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  for (const auto& p : level.problems) {
    FUZZ_CHECK(p.file == "fuzz.json");
    FUZZ_CHECK(!p.what.empty());
    FUZZ_CHECK(p.place.empty() || p.place[0] == '/');
  }
  if (!level.Ok()) return 0;

  engine::World world;
  try {
    const auto built = Kelvana::LevelBuilder::Build(level);
    Kelvana::LevelChecker::Check(level, built, {});
  } catch (const Kelvana::LevelFileError& e) {
    FUZZ_CHECK(e.Problem().file == "fuzz.json");
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  world.Shutdown();
  return 0;
}
