// Runs of the real game, booted headless through the app library with a seed and an input
// script, side by side on their own threads: each must end exactly as it does alone, since a
// run's state (objects, log, settings, profile, singletons, tweens, physics, randomness) is its
// own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Runtime.h"
#include "game/services/Profile.h"
#include "tests/engine/platform/ScratchDir.h"

namespace {

using engine::testing::ScratchDir;

// Drags across the screen, taps the middle, presses a key: enough to move the UI and the game.
constexpr const char* kScript =
    "5 press 540 900\n"
    "6 move 600 900\n"
    "8 move 800 950\n"
    "10 release 800 950\n"
    "20 press 540 960\n"
    "21 release 540 960\n"
    "30 key Space\n"
    "40 touch-down 0 300 300\n"
    "45 touch-move 0 700 400\n"
    "50 touch-up 0 700 400\n";

struct Hash {
  uint64_t value = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};

struct Case {
  const char* scene;  // empty: the boot scene
  uint32_t seed;
};

// One whole run in `dir`: boot, frames, then a hash of where it ended.
uint64_t RunToTheEnd(const Case& c, const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::LogCapture quiet;  // made before the run, so it goes with it
  app::SessionOptions o;
  o.headless = true;
  o.frames = 150;
  o.seed = c.seed;
  o.dataDir = (dir / "data").string();
  o.inputFile = (dir / "input.txt").string();
  o.scene = c.scene;
  o.width = 1080;
  o.height = 1920;
  {
    std::ofstream(o.inputFile) << kScript;
  }
  app::Session session(o);
  while (session.Step(1.0 / 60.0)) {
  }
  // A profile record of the run's own: its coins carry the seed.
  Kelvana::Profile::SetCoinAmount(Kelvana::Profile::CoinAmount() + static_cast<int32_t>(c.seed));

  Hash h;
  for (const auto& go : session.World().Objects()) {
    h.Text(go->Name());
    h.Value(go->ActiveInHierarchy());
    const engine::Vector3 p = go->transform()->Position();
    const engine::Quaternion q = go->transform()->Rotation();
    h.Value(p);
    h.Value(q);
  }
  // The profile record, all but its dates (the wall clock's, not the run's).
  using Kelvana::Profile;
  for (int32_t v : {Profile::CoinAmount(), Profile::Level(), Profile::PlayCount(), Profile::LevelDmg(),
                    Profile::LevelFireRate(), Profile::CurrentSkinIndex()})
    h.Value(v);
  h.Value(engine::Log::LineCount());
  h.Value(session.FramesRun());
  h.Value(session.World().GetTime().frameCount);
  h.Value(engine::Random::Range(0, 1 << 30));  // where the run's generator stands
  return h.value;
}

TEST(SideBySideRuns, EachRunOnItsOwnThreadEndsAsItDoesAlone) {
  const std::vector<Case> cases = {{"EngineShowcase", 7}, {"TweenDemo", 11}, {"", 3}, {"EngineShowcase", 8}, {"PhysicsShowcase", 9}};
  ScratchDir dir("side-by-side");
  auto folder = [&](size_t i, const char* how) { return dir.Path() / (std::string(how) + std::to_string(i)); };

  std::vector<uint64_t> alone;
  for (size_t i = 0; i < cases.size(); ++i) alone.push_back(RunToTheEnd(cases[i], folder(i, "alone")));

  std::vector<uint64_t> together(cases.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < cases.size(); ++i)
    threads.emplace_back([&, i] { together[i] = RunToTheEnd(cases[i], folder(i, "together")); });
  for (auto& t : threads) t.join();

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].scene) + " seed " + std::to_string(cases[i].seed));
    EXPECT_EQ(together[i], alone[i]);
  }
  // The runs do differ, so equal hashes are not an accident of a hash that sees nothing.
  EXPECT_NE(alone[0], alone[3]);
}

TEST(SideBySideRuns, ARunLeavesNothingForTheNextOneOnItsThread) {
  ScratchDir dir("run-after-run");
  const Case c{"EngineShowcase", 5};
  const uint64_t first = RunToTheEnd(c, dir.Path() / "a");
  EXPECT_EQ(RunToTheEnd(c, dir.Path() / "b"), first);
}

}  // namespace
