/*
 * Collects the problems of many level files into one list rather than stopping at the first.
 * Without named files, the catalogue and the folder supply the paths. Each file is then read,
 * built and checked in its own engine run, and an exception becomes one more entry while the loop
 * goes on. Besides the list, only the reference slot count and the optional coverage carry over
 * from level to level. The command prints the list and derives its exit code from whether it is
 * empty.
 */
#include "game/level/LevelsCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/platform/Resources.h"
#include "engine/runtime/Runtime.h"
#include "game/level/DataConfigSO.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelChecker.h"
#include "game/level/LevelManager.h"

namespace Kelvana {

namespace {

namespace fs = std::filesystem;

struct Target {
  std::string path;
  std::string missing;  // for a catalogue name without a file: the catalogue's place of it
};

// The catalogue's names in play order, then the other level files of the folder by name.
std::vector<Target> ShippedLevels(std::vector<LevelProblem>& problems) {
  std::vector<Target> out;
  std::set<std::string> seen;
  const std::string folder = (fs::path(engine::Resources::Root()) / "Levels").string();
  const std::string catalogue = engine::Resources::Resolve("Levels");
  // If the catalogue cannot be read, seen stays empty and the scan below still offers every .json
  // file of the folder.
  try {
    const auto names = LevelManager::Levels();
    for (size_t i = 0; i < names->size(); ++i) {
      const std::string& name = (*names)[i];
      // An unsafe name gets the same empty path as a name without a file and is reported the same
      // way.
      const std::string file = engine::Resources::IsSafeName("Levels/" + name) ? engine::Resources::Resolve("Levels/" + name + ".json") : "";
      const std::string path = (fs::path(folder) / (name + ".json")).string();
      // Built from the folder, as the scan below builds its paths, so that both normalise to the
      // same text.
      seen.insert(fs::path(path).lexically_normal().string());
      if (file.empty()) {
        // Row 1 is the header, so index 0 is reported as row 2.
        problems.push_back({catalogue, "row " + std::to_string(i + 2), "the catalogue names '" + name + "' but there is no " + path});
        continue;
      }
      out.push_back({file, ""});
    }
  } catch (const std::exception& e) {
    problems.push_back({catalogue, "", e.what()});
  }
  std::error_code ec;
  std::vector<std::string> extra;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json" && !seen.count(entry.path().lexically_normal().string())) extra.push_back(entry.path().string());
  // Directory order is unspecified; sorting keeps the output the same from run to run.
  std::sort(extra.begin(), extra.end());
  for (auto& e : extra) out.push_back({std::move(e), ""});
  return out;
}

}  // namespace

std::vector<LevelProblem> CheckLevels(const std::vector<std::string>& files, LevelCoverage* coverage) {
  std::vector<LevelProblem> problems;
  std::vector<Target> targets;
  if (files.empty()) {
    targets = ShippedLevels(problems);
  } else {
    for (const auto& f : files) targets.push_back({f, ""});
  }

  LevelCheckSettings settings;
  try {
    const auto tuning = DataConfigSO::Load();
    settings.range = tuning->DataConfig.range;
    settings.lifeTime = tuning->DataConfig.lifeTime;
  } catch (const std::exception& e) {
    problems.push_back({engine::Resources::Resolve("tuning"), "", std::string("cannot read the tuning: ") + e.what()});
  }

  // Every board must have the same slot count; the first level with a board sets it.
  std::optional<std::pair<int, std::string>> slots;
  const std::string assets = engine::Resources::Root();
  for (const auto& t : targets) {
    engine::Runtime world;  // each level is built in a run of its own and dropped after its check
    engine::Resources::SetRoot(assets);  // a new run starts with the default assets folder
    LevelFile level = LevelFile::Read(t.path);
    problems.insert(problems.end(), level.problems.begin(), level.problems.end());
    if (!level.Ok()) continue;
    try {
      const BuiltLevel built = LevelBuilder::Build(level);
      const auto found = LevelChecker::Check(level, built, settings);
      problems.insert(problems.end(), found.begin(), found.end());
      if (coverage) coverage->Add(level, built);
      const int n = LevelChecker::SlotCount(built);
      // A negative count means no board. If the first board has 12 slots and later ones 10 and 12,
      // only the one with 10 is reported.
      if (n >= 0 && !slots) slots.emplace(n, t.path);
      else if (n >= 0 && n != slots->first)
        problems.push_back({t.path, "/finish/slots", "the board has " + std::to_string(n) + " slots but " + slots->second + " has " +
                                                         std::to_string(slots->first) + "; every board must have the same number"});
    } catch (const LevelFileError& e) {
      // Caught ahead of the general handler because this error still knows the place inside the
      // file.
      problems.push_back(e.Problem());
    } catch (const std::exception& e) {
      problems.push_back({t.path, "", e.what()});
    }
    // The built level went out of scope with the try block, so the run ends after it, also when
    // the level threw.
    world.Shutdown();
  }
  return problems;
}

int RunLevelsCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& err, bool coverage) {
  LevelCoverage uses;
  const auto problems = CheckLevels(files, coverage ? &uses : nullptr);
  for (const auto& p : problems) out << p.ToString() << '\n';
  if (coverage) uses.Print(out);
  out.flush();
  if (problems.empty()) return 0;
  err << "kelvana levels check: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << '\n';
  return 1;
}

}  // namespace Kelvana
