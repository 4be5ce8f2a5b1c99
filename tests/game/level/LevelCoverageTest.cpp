// What `levels check --coverage` reports: each level's pieces and gate kinds, and what no level uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Templates.h"
#include "game/level/LevelFixture.h"
#include "game/level/LevelsCheck.h"

namespace {

namespace fs = std::filesystem;

class LevelCoverageTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory,
  // which TearDown deletes with everything in it.
  fs::path dir = fs::temp_directory_path() / ("kelvana-coverage-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // The file name without its extension is what the coverage later shows as the level's name, so
  // "First" here is the "First" expected in the report.
  std::string Write(const std::string& name, const nlohmann::ordered_json& level) {
    const fs::path p = dir / (name + ".json");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is handed out.
    std::ofstream(p) << level.dump(2);
    return p.string();
  }
};

TEST_F(LevelCoverageTest, ListsEachLevelsPiecesAndGateKindsAndWhatNoLevelUses) {
  const std::string first = Write("First", leveltest::GoodLevel());
  auto second = leveltest::GoodLevel();
  // The whole list is replaced, so this level brings the only obstacle and no base or money box.
  // AddChar appears twice but must be listed once.
  second["pieces"] = nlohmann::ordered_json::parse(R"([
    {"template": "Gate", "distance": 20, "offset": -1.5, "typeGate": "AddChar"},
    {"template": "Gate", "distance": 20, "offset": 1.5, "typeGate": "DownMonth", "isMoving": true},
    {"template": "Gate", "distance": 40, "offset": 0, "typeGate": "AddChar"},
    {"template": "Obstacle", "distance": 50, "offset": 0}
  ])");
  const std::string other = Write("Second", second);
  auto broken = leveltest::GoodLevel();
  // This value is not a known gate kind, which makes the level fail its check while the JSON
  // itself stays well formed.
  broken["pieces"][0]["typeGate"] = "Lvx4";
  const std::string bad = Write("Broken", broken);

  Kelvana::LevelCoverage coverage;
  const auto problems = Kelvana::CheckLevels({first, other, bad}, &coverage);
  ASSERT_EQ(problems.size(), 1u);  // the broken level is reported and left out of the coverage

  ASSERT_EQ(coverage.Levels().size(), 2u);
  const auto& a = coverage.Levels()[0];
  EXPECT_EQ(a.level, "First");
  // A base's idle fighter counts as a piece of the level; only gates give gate kinds.
  EXPECT_EQ(a.pieces, (std::set<std::string>{"Base", "Gate", "IdleFighter", "MoneyBox"}));
  EXPECT_EQ(a.gates, (std::set<std::string>{"Lvx2"}));
  EXPECT_EQ(coverage.Levels()[1].gates, (std::set<std::string>{"AddChar", "DownMonth"}));

  // Gate kinds in the enumeration's order; pieces by name, only registered track pieces.
  EXPECT_EQ(coverage.UnusedGates(), (std::vector<std::string>{"LvDiv2", "MultiShot", "SpreadShot", "FireRateUp", "FireRateDown",
                                                               "UpYear", "UpMonth", "DownYear"}));
  // A piece counts as used if at least one level has it: Obstacle occurs only in the second level
  // and the money box only in the first, yet neither may be listed. Wall is in no level and must
  // be.
  const auto unused = coverage.UnusedPieces();
  EXPECT_NE(std::find(unused.begin(), unused.end(), "Wall"), unused.end());
  for (const char* used : {"Base", "Gate", "IdleFighter", "MoneyBox", "Obstacle"})
    EXPECT_EQ(std::find(unused.begin(), unused.end(), used), unused.end()) << used;
  for (const auto& name : unused) EXPECT_TRUE(engine::Templates::Has(name)) << name;

  std::ostringstream out;
  coverage.Print(out);
  const std::string text = out.str();
  // The sets are printed in name order, and the closing line feed in the searched text makes sure
  // that nothing follows the last gate kind.
  EXPECT_NE(text.find("First: pieces Base, Gate, IdleFighter, MoneyBox; gates Lvx2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("gate kinds no level uses: LvDiv2, MultiShot, SpreadShot, FireRateUp, FireRateDown, UpYear, UpMonth, DownYear\n"),
            std::string::npos)
      << text;
}

}  // namespace
