// The simulator: a bot that steers round the walls reaches the goal and one that does nothing
// loses; a seed gives one hash however often and on whichever thread it runs; a recorded run
// replays to the same hash; the traces show what happened; the command line explains bad
// combinations.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sim/SimRun.h"
#include "content/Content.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using app::sim::RunFigures;
using app::sim::RunSim;
using app::sim::SimSetup;

// Catalogue numbers of the run levels.
constexpr int kStraight = 1, kWalls = 4;

// Common starting point for the runs, capped at 3600 frames, which is one minute at 60 frames a
// second. Content is registered here because a run looks up its level and templates there; tests
// call this repeatedly, so registering again has to be harmless.
SimSetup Level(int level, const std::string& bot = "steer") {
  content::RegisterAll();
  SimSetup s;
  s.level = level;
  s.bot = bot;
  s.frames = 60 * 60;
  return s;
}

// Gives each test a folder of its own for recordings, broken levels and reports, and removes it
// with everything in it afterwards.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test processes running at the same time, and the test name
    // separates tests within one process.
    _dir = fs::temp_directory_path() / ("kelvana-sim-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path _dir;
};

TEST_F(SimTest, SteeringReachesTheGoalPastTheWallsAndStandingStillLoses) {
  struct Case {
    int level;
    const char* bot;
    RunFigures::Outcome outcome;
  };
  // The same walled level is run with a steering bot and an idle one, so the different outcome
  // comes from the steering and not from the level.
  for (const Case& c : {Case{kWalls, "steer", RunFigures::Outcome::GoalReached},
                        Case{kStraight, "steer", RunFigures::Outcome::GoalReached},
                        Case{kWalls, "none", RunFigures::Outcome::Lost}}) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.bot);
    const RunFigures f = RunSim(Level(c.level, c.bot));
    EXPECT_EQ(f.outcome, c.outcome) << f.OutcomeLine();
    EXPECT_EQ(f.level, c.level == kWalls ? "Run_Walls" : "Run_Straight");
    if (c.outcome == RunFigures::Outcome::GoalReached) {
      EXPECT_FALSE(f.levelsAtGoal.empty());
      EXPECT_GT(f.bulletsFired, 0);
      // The pool has to hold at least as many bullets as were ever in flight together.
      EXPECT_GE(f.bulletPool, f.peakInFlight);
      EXPECT_GT(f.fixedSteps, 0u);
    } else {
      // Every member ran into the first wall, some way down the track.
      EXPECT_GT(f.deathsNormal, 0);
      EXPECT_GT(f.distance, 10.0f);
    }
  }
}

// Runs the seed twice in a row, then three times at once, to catch state that leaks from one run
// to the next or is shared between threads. The last run changes only the seed, to rule out a hash
// that is constant.
TEST_F(SimTest, ASeedGivesOneHashAloneAndSideBySide) {
  SimSetup setup = Level(kWalls, "random");
  setup.seed = 7;
  const RunFigures alone = RunSim(setup);
  EXPECT_EQ(RunSim(setup).hash, alone.hash);
  // Sized before the threads start, so the vector never reallocates under them and each thread
  // writes only its own element.
  std::vector<RunFigures> side(3);
  std::vector<std::thread> threads;
  // `i` is captured by value because the loop goes on changing it while the threads run. The setup
  // is shared by reference and must stay unchanged until they are joined.
  for (size_t i = 0; i < side.size(); ++i) threads.emplace_back([&side, &setup, i] { side[i] = RunSim(setup); });
  for (auto& t : threads) t.join();
  for (const RunFigures& f : side) {
    EXPECT_EQ(f.hash, alone.hash);
    EXPECT_EQ(f.frames, alone.frames);
    EXPECT_EQ(f.bulletsFired, alone.bulletsFired);
  }
  // Changing the seed is allowed only after the joins above, as the threads read this same object.
  setup.seed = 8;
  EXPECT_NE(RunSim(setup).hash, alone.hash) << "the random bot follows its seed";
}

TEST_F(SimTest, ARecordedRunReplaysToTheSameHash) {
  SimSetup setup = Level(kWalls, "random");
  setup.seed = 3;
  setup.record = (_dir / "run.input").string();
  const RunFigures recorded = RunSim(setup);
  ASSERT_TRUE(fs::exists(setup.record));
  // The replay names the default steering bot instead of the random one. An equal hash therefore
  // shows that the recorded input drove the run, and not a bot making the same choices again.
  SimSetup replay = Level(kWalls);
  replay.seed = 3;
  replay.input = setup.record;
  const RunFigures replayed = RunSim(replay);
  EXPECT_EQ(replayed.hash, recorded.hash);
  EXPECT_EQ(replayed.outcome, recorded.outcome);
  EXPECT_EQ(replayed.frames, recorded.frames);
}

TEST_F(SimTest, TracesShowTheStateChangesAndTheContactThatCostAMember) {
  std::vector<std::string> states, contacts;
  SimSetup setup = Level(kWalls, "none");
  setup.trace = "states";
  setup.traceOut = [&states](const std::string& line) { states.push_back(line); };
  RunSim(setup);
  // Guards the access to `states[1]` and `back()` below.
  ASSERT_GE(states.size(), 3u);
  EXPECT_NE(states[1].find("gameplay Play, runner Run"), std::string::npos) << states[1];
  EXPECT_NE(states.back().find("gameplay Lose"), std::string::npos) << states.back();

  setup.trace = "contacts";
  setup.traceOut = [&contacts](const std::string& line) { contacts.push_back(line); };
  RunSim(setup);
  bool wall = false;
  for (const std::string& line : contacts) {
    EXPECT_EQ(line.find("OnTriggerStay"), std::string::npos) << line;
    // Both words must stand in the same line, so an enter event with something else does not count
    // as hitting the wall. Once found, the flag stays set.
    wall = wall || (line.find("OnTriggerEnter") != std::string::npos && line.find("[Base]") != std::string::npos);
  }
  EXPECT_TRUE(wall);
}

TEST_F(SimTest, ABrokenLevelFileIsNamedBeforeTheRunStarts) {
  const fs::path file = _dir / "broken.json";
  // The closing brace is left out, so the text cannot be parsed. The temporary stream is closed at
  // the end of this statement, which puts the text on disk before the run reads it.
  std::ofstream(file) << "{\"typeTheme\": \"Theme9\"";
  SimSetup setup = Level(0);
  setup.file = file.string();
  try {
    RunSim(setup);
    // `FAIL` records the failure and returns from the test, so the handler below does not swallow
    // it.
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
  }
}

// A run without a data folder keeps its save in a folder of its own under TMPDIR when that is set
// (otherwise in memory where it can), and leaves nothing behind.
TEST_F(SimTest, AThrowawayDataFolderGoesUnderTmpdirAndIsRemoved) {
  const char* was = std::getenv("TMPDIR");
  // The value is copied because the pointer from `getenv` may no longer be valid after `setenv`.
  // From here on `was` serves only to tell an unset variable from an empty one.
  const std::string previous = was ? was : "";
  ::setenv("TMPDIR", _dir.c_str(), 1);
  SimSetup setup = Level(kStraight);
  std::vector<std::string> seen;
  // The folder is gone once the run ends, so it is looked for from the progress callback while the
  // run is still going.
  setup.progress = [&](long) {
    for (const auto& entry : fs::directory_iterator(_dir)) seen.push_back(entry.path().filename().string());
  };
  const RunFigures f = RunSim(setup);
  // The environment is restored before the checks, so a failed assertion that leaves the test
  // early cannot pass this folder on to later tests.
  if (was) ::setenv("TMPDIR", previous.c_str(), 1);
  else ::unsetenv("TMPDIR");
  EXPECT_EQ(f.outcome, RunFigures::Outcome::GoalReached) << f.OutcomeLine();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().rfind("kelvana-sim-", 0), 0u) << seen.front();
  EXPECT_TRUE(fs::is_empty(_dir));
}

TEST_F(SimTest, TheCommandLinePrintsOutcomeAndFiguresAndRefusesBadCombinations) {
  // Runs the real program without a display and with empty input, so it can neither open a window
  // nor wait for a key. Standard error goes to a file in the test's folder.
  auto run = [this](const std::string& args) {
    return testsupport::RunCommand("env -u DISPLAY " + testsupport::Quote(KELVANA_KELVANA_EXE) + " sim " + args +
                                       " </dev/null",
                                   _dir / "stderr");
  };
  const auto done = run("--level 1 --frames 3000");
  EXPECT_EQ(done.exit, 0) << done.err;
  EXPECT_EQ(done.out.rfind("goal reached\n", 0), 0u) << done.out;
  for (const char* figure : {"time: ", "members at goal: ", "merges: ", "deaths: ", "bullets fired: ",
                             "peak bullets in flight: ", "pools: ", "fixed steps: ", "heap allocations", "state hash: "})
    EXPECT_NE(done.out.find(figure), std::string::npos) << figure;

  const auto seeds = run("--level 1 --frames 3000 --seeds 1..2 --jobs 2");
  EXPECT_EQ(seeds.exit, 0) << seeds.err;
  EXPECT_NE(seeds.out.find("seed 1: goal reached"), std::string::npos) << seeds.out;
  EXPECT_NE(seeds.out.find("summary: seeds 1..2, goal rate 2/2"), std::string::npos) << seeds.out;
  // Standard error keeps the progress and errors; the game's chatter (from boot on) stays out.
  EXPECT_EQ(seeds.err.find("Opening scene"), std::string::npos) << seeds.err;

  // Each of these must exit with 2 and print nothing on standard output. Among them are a range
  // that runs backwards, jobs without seeds, a report without a campaign and two sources for one
  // level.
  for (const char* bad : {"--level 1 --file x.json", "--seeds 1..2", "--level 1 --seeds 5..2", "--level 1 --runs 2",
                          "--level 1 --jobs 4", "--bot clever", "--campaign 2 --level 1", "--campaign 2 --runs 3",
                          "--report r.html", "--campaign 2 --input x"}) {
    const auto r = run(bad);
    EXPECT_EQ(r.exit, 2) << bad;
    EXPECT_TRUE(r.out.empty()) << bad;
  }

  const fs::path report = _dir / "report.html";
  // The report path is quoted because it passes through a shell.
  const auto campaign = run("--campaign 1 --report " + testsupport::Quote(report.string()));
  EXPECT_EQ(campaign.exit, 0) << campaign.out << campaign.err;
  EXPECT_NE(campaign.out.find("  1. level 1 Run_Straight   won"), std::string::npos) << campaign.out;
  EXPECT_NE(campaign.out.find("checks hold"), std::string::npos) << campaign.out;
  EXPECT_NE(campaign.out.find("win rate per level over 1 campaign(s)"), std::string::npos) << campaign.out;
  EXPECT_GT(fs::file_size(report), 1000u);

  // A picture of a chosen level: the level comes instead of a scene, not with one.
  const std::string shot = testsupport::Quote(KELVANA_KELVANA_EXE) + " shot --size 90x160 --frames 8 --out " +
                           testsupport::Quote((_dir / "level.png").string());
  const auto picture = testsupport::RunCommand("env -u DISPLAY " + shot + " --level 4 </dev/null", _dir / "stderr");
  EXPECT_EQ(picture.exit, 0) << picture.err;
  EXPECT_TRUE(fs::exists(_dir / "level.png"));
  // Giving both a level and a scene is refused with the same exit code 2 as the bad simulator
  // arguments.
  EXPECT_EQ(testsupport::RunCommand(shot + " --level 4 --scene Gameplay </dev/null", _dir / "stderr").exit, 2);
}

}  // namespace
