// Merging in a whole run: a small level file with the game's own fighters and tuning, played
// headless from boot to the goal. Equal neighbours merge one contact at a time (a chain goes
// 2 + 2 -> 4, then 4 + 4 -> 8, never all three at once), and members at the highest level stay
// apart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/SimRun.h"
#include "content/Content.h"

namespace fs = std::filesystem;

namespace {

struct Member {
  float offset;
  int level;
};

/// A straight track with nothing on it but the squad, its goal and the finish.
std::string LevelFile(const fs::path& dir, const std::vector<Member>& squad) {
  nlohmann::json level = {
      {"typeTheme", "Theme1"},
      {"typeBulletTheme", "BulletTheme1"},
      {"track", {{"points", {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}}}}},
      {"bullet", {{"template", "RunBullet"}}},
      {"squad", nlohmann::json::array()},
      {"pieces", nlohmann::json::array()},
      {"goal", {{"template", "RunGoal"}, {"distance", 40}}},
      {"finish", {{"template", "RunFinish"}, {"slots", 12}}},
      {"enemies", {{{"template", "BoardEnemy"}, {"position", {0, 0, 12}}, {"level", 4}, {"type", "EnemyMelee"}}}},
  };
  for (const Member& m : squad) level["squad"].push_back({{"template", "Fighter"}, {"offset", m.offset}, {"level", m.level}});
  const fs::path file = dir / "squad.json";
  std::ofstream(file) << level.dump();
  return file.string();
}

class SquadMergeLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterAll();
    _dir = fs::temp_directory_path() / ("kelvana-merge-level-" + std::to_string(::getpid()));
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path _dir;
};

TEST_F(SquadMergeLevelTest, EqualNeighboursMergeOneContactAtATimeOnTheWayToTheGoal) {
  const struct {
    const char* what;
    std::vector<Member> squad;
    int merges;
    std::vector<int> atGoal;
    const char* between;  // a row the trace must show on the way, if any
  } cases[] = {
      {"a chain", {{-1, 2}, {0, 2}, {1, 4}}, 2, {8}, " 4@"},
      {"a pair astride the centre line", {{-0.5f, 16}, {0.5f, 16}}, 1, {32}, nullptr},
      {"the highest level", {{-0.5f, 2048}, {0.5f, 2048}}, 0, {2048, 2048}, nullptr},
      {"unequal neighbours", {{-1, 2}, {0, 4}, {1, 8}}, 0, {2, 4, 8}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app::sim::SimSetup s;
    s.file = LevelFile(_dir, c.squad);
    s.bot = "none";
    s.frames = 60 * 30;
    s.trace = "states";
    std::vector<std::string> rows;
    s.traceOut = [&rows](const std::string& line) { rows.push_back(line); };
    const app::sim::RunFigures f = app::sim::RunSim(s);
    EXPECT_EQ(f.outcome, app::sim::RunFigures::Outcome::GoalReached);
    EXPECT_EQ(f.merges, c.merges);
    EXPECT_EQ(f.levelsAtGoal, c.atGoal);
    if (c.between) {
      // Two 4s side by side: the first merge ended before the second began.
      bool twoFours = false;
      for (const std::string& row : rows) {
        const size_t first = row.find(c.between);
        twoFours = twoFours || (first != std::string::npos && row.find(c.between, first + 1) != std::string::npos);
      }
      EXPECT_TRUE(twoFours) << "no row of two 4s on the way to the 8";
    }
  }
}

}  // namespace
