// The Theme4 chase played through by the steering bot: the horde comes, is shot down, the squad
// waits at the minor goal until the last runner is gone and is sent on to the goal.

#include <gtest/gtest.h>

#include "app/sim/SimRun.h"
#include "content/Content.h"

namespace {

using app::sim::RunFigures;

// The first Theme4 level in the catalogue (after the four run levels and three themes of five).
constexpr int kFirstHordeLevel = 20;

TEST(HordeSim, TheSquadWaitsOutTheHordeAtTheMinorGoalAndRunsOnToTheGoal) {
  content::RegisterAll();
  app::sim::SimSetup s;
  s.level = kFirstHordeLevel;
  s.bot = "steer";
  s.frames = 60 * 60;
  const RunFigures f = app::sim::RunSim(s);
  EXPECT_EQ(f.level, "Theme4_Level1");
  EXPECT_EQ(f.outcome, RunFigures::Outcome::GoalReached) << f.OutcomeLine();
  ASSERT_TRUE(f.horde.has_value());
  EXPECT_GT(f.horde->spawned, 3);
  EXPECT_GT(f.horde->shot, 0);
  EXPECT_EQ(f.horde->resumes, 1);
  EXPECT_GT(f.horde->minorGoalWait, 0.0);
  EXPECT_NE(f.Text().find("horde: "), std::string::npos);
}

}  // namespace
