// The playing bots on a curved track: they judge the pieces by their place across the track (from
// the track's centre where the piece stands), so a curve does not walk them into a wall.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sim/SimRun.h"
#include "content/Content.h"

namespace {

namespace fs = std::filesystem;
using app::sim::RunFigures;

// Walls of the squad's width leave one lane free, on alternate sides, while the track swings a
// unit left and right under them.
const char* const kCurvedWalls = R"({
  "typeTheme": "Theme1", "typeBulletTheme": "BulletTheme1",
  "track": {"points": [[0, 0, 0], [1, 0, 25], [-1, 1, 50], [1, 0, 75], [-1, 0, 100], [0, 0, 125]]},
  "bullet": {"template": "RunBullet"},
  "squad": [{"template": "Fighter", "offset": -0.5, "level": 2}, {"template": "Fighter", "offset": 0.5, "level": 4}],
  "pieces": [
    {"template": "Wall", "distance": 20, "offset": -2.2, "width": 4},
    {"template": "Wall", "distance": 38, "offset": 2.2, "width": 4},
    {"template": "Wall", "distance": 56, "offset": -2.2, "width": 4},
    {"template": "Wall", "distance": 74, "offset": 2.2, "width": 4},
    {"template": "Wall", "distance": 92, "offset": -2.2, "width": 4}
  ],
  "goal": {"template": "RunGoal", "distance": 118, "width": 12},
  "finish": {"template": "RunFinish", "slots": 12},
  "enemies": [{"template": "BoardEnemy", "position": [0, 0, 11], "level": 2, "type": "EnemyMelee"}]
})";

TEST(PlayingBots, PassTheWallsOfACurvedTrackUnhurt) {
  content::RegisterAll();
  const fs::path file = fs::temp_directory_path() / ("kelvana-curved-walls-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << kCurvedWalls;
  for (const char* bot : {"steer", "value"}) {
    SCOPED_TRACE(bot);
    app::sim::SimSetup setup;
    setup.file = file.string();
    setup.bot = bot;
    setup.frames = 60 * 40;
    const RunFigures f = app::sim::RunSim(setup);
    EXPECT_EQ(f.outcome, RunFigures::Outcome::GoalReached) << f.OutcomeLine();
    EXPECT_EQ(f.deathsNormal + f.deathsDrop, 0);
    EXPECT_EQ(f.levelsAtGoal.size(), 2u);
  }
  fs::remove(file);
}

}  // namespace
