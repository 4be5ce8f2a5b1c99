// The playing bots on a curved track: they judge the pieces by their place across the track (from
// the track's centre where the piece stands), so a curve does not walk them into a wall. The value
// bot takes the gates that double and leaves the halving ones, and shoots what pays.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/SimRun.h"
#include "content/Content.h"
#include "game/level/DataConfig.h"

namespace {

namespace fs = std::filesystem;
using app::sim::RunFigures;

// A level of two members (levels 2 and 4) on `track`, with `pieces` and the goal line at `goal`.
std::string Level(const char* track, const char* pieces, int goal) {
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(R"({
    "typeTheme": "Theme1", "typeBulletTheme": "BulletTheme1",
    "bullet": {"template": "RunBullet"},
    "squad": [{"template": "Fighter", "offset": -0.5, "level": 2}, {"template": "Fighter", "offset": 0.5, "level": 4}],
    "finish": {"template": "RunFinish", "slots": 12},
    "enemies": [{"template": "BoardEnemy", "position": [0, 0, 11], "level": 2, "type": "EnemyMelee"}]
  })");
  level["track"] = {{"points", nlohmann::ordered_json::parse(track)}};
  level["pieces"] = nlohmann::ordered_json::parse(pieces);
  level["goal"] = {{"template", "RunGoal"}, {"distance", goal}, {"width", 12}};
  return level.dump();
}

// Walls of the squad's width leave one lane free, on alternate sides, while the track swings a
// unit left and right under them.
const std::string kCurvedWalls = Level("[[0, 0, 0], [1, 0, 25], [-1, 1, 50], [1, 0, 75], [-1, 0, 100], [0, 0, 125]]", R"([
    {"template": "Wall", "distance": 20, "offset": -2.2, "width": 4},
    {"template": "Wall", "distance": 38, "offset": 2.2, "width": 4},
    {"template": "Wall", "distance": 56, "offset": -2.2, "width": 4},
    {"template": "Wall", "distance": 74, "offset": 2.2, "width": 4},
    {"template": "Wall", "distance": 92, "offset": -2.2, "width": 4}
  ])", 118);

// Plays the level `text` with `bot` for at most 40 seconds.
RunFigures Play(const std::string& text, const char* bot) {
  content::RegisterAll();
  const fs::path file = fs::temp_directory_path() / ("kelvana-bot-level-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << text;
  app::sim::SimSetup setup;
  setup.file = file.string();
  setup.bot = bot;
  setup.frames = 60 * 40;
  const RunFigures f = app::sim::RunSim(setup);
  fs::remove(file);
  return f;
}

TEST(PlayingBots, PassTheWallsOfACurvedTrackUnhurt) {
  for (const char* bot : {"steer", "value"}) {
    SCOPED_TRACE(bot);
    const RunFigures f = Play(kCurvedWalls, bot);
    EXPECT_EQ(f.outcome, RunFigures::Outcome::GoalReached) << f.OutcomeLine();
    EXPECT_EQ(f.deathsNormal + f.deathsDrop, 0);
    EXPECT_EQ(f.levelsAtGoal.size(), 2u);
  }
}

// A good gate beside a halving one, then the same two the other way round.
const std::string kGateChoices = Level("[[0, 0, 0], [0.5, 0, 40], [0, 0, 80]]", R"([
    {"template": "Gate", "distance": 20, "offset": -1.6, "typeGate": "Lvx2"},
    {"template": "Gate", "distance": 20, "offset": 1.6, "typeGate": "LvDiv2"},
    {"template": "Gate", "distance": 45, "offset": -1.6, "typeGate": "DownYear"},
    {"template": "Gate", "distance": 45, "offset": 1.6, "typeGate": "UpMonth"}
  ])", 74);

// A base with an idle fighter on it, then a money box on the other side.
const std::string kTargets = Level("[[0, 0, 0], [0.5, 0, 40], [0, 0, 80], [0, 0, 100]]", R"([
    {"template": "Base", "distance": 32, "offset": -1.6, "hp": 12, "typeObtacles": "Normal",
     "collect2048": {"template": "IdleFighter", "level": 4, "onBase": true}},
    {"template": "MoneyBox", "distance": 60, "offset": 1.6, "hp": 12}
  ])", 90);

TEST(ValueBot, ShootsTheBaseCollectsItsFighterAndShootsTheBox) {
  const RunFigures f = Play(kTargets, "value");
  ASSERT_EQ(f.outcome, RunFigures::Outcome::GoalReached) << f.OutcomeLine();
  EXPECT_EQ(f.basesBroken, 1);
  EXPECT_EQ(f.joins, 1);
  EXPECT_EQ(f.coinsFromBoxes, 50);
  EXPECT_EQ(f.deathsNormal + f.deathsDrop, 0);
  EXPECT_EQ(f.levelsAtGoal.size(), 3u);
}

TEST(ValueBot, TakesTheGatesThatDoubleAndNeverAHalvingOne) {
  const RunFigures f = Play(kGateChoices, "value");
  ASSERT_EQ(f.outcome, RunFigures::Outcome::GoalReached) << f.OutcomeLine();
  const auto taken = [&f](TypeGate t) { return f.gatesTaken[static_cast<size_t>(t)]; };
  EXPECT_EQ(taken(TypeGate::LvDiv2) + taken(TypeGate::DownYear), 0);
  // Both members through both doubling gates: 2 and 4 become 8 and 16.
  EXPECT_EQ(taken(TypeGate::Lvx2), 2);
  EXPECT_EQ(taken(TypeGate::UpMonth), 2);
  EXPECT_EQ(f.Strength(), 24);
}

}  // namespace
