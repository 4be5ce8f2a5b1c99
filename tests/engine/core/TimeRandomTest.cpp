// Frame time (scaled, unscaled, real time, the clamp, fixed steps per frame) and seeded randomness.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/core/Probe.h"

namespace engine::testing {
namespace {

TEST(Time, ScaledUnscaledAndRealTimeAdvanceAsDocumented) {
  Runtime world;
  Time::SetTimeScale(0.5f);
  world.Frame(0.1);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
  Time::SetTimeScale(0);  // paused: scaled time stops, real time runs on
  world.Frame(0.1);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_NEAR(Time::TimeSinceStart(), 0.05f, 1e-6f);
  EXPECT_NEAR(Time::UnscaledTime(), 0.2f, 1e-6f);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.2f, 1e-6f);
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "a negative scale reads as paused";
  Time::SetTimeScale(1);
  world.Frame(2.0);  // a stall: the scaled step is clamped, real time is not
  EXPECT_FLOAT_EQ(Time::DeltaTime(), world.GetTime().maximumDeltaTime);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.2f, 1e-5f);
  EXPECT_EQ(Time::FrameCount(), 3);
}

TEST(Time, SmoothDeltaTimeFollowsASteadyFrameTime) {
  Runtime world;
  for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
  EXPECT_NEAR(Time::SmoothDeltaTime(), 1.0f / 60, 1e-6f);
  world.Frame(0.1);
  EXPECT_GT(Time::SmoothDeltaTime(), 1.0f / 60);
  EXPECT_LT(Time::SmoothDeltaTime(), 0.1f);
}

TEST(Time, FixedStepsPerFrameFollowTheAccumulatedScaledTime) {
  struct Case {
    double frame;
    float timeScale;
    std::vector<int> steps;  // fixed steps in each of the frames
  };
  // Frame times chosen so that no frame ends exactly on a step boundary.
  const Case cases[] = {
      {0.047, 1, {2, 2, 3, 2}},  // time waiting: 0.047, 0.054, 0.061, 0.048 s
      {0.047, 2, {4, 5, 5, 4}},
      {0.047, 0, {0, 0, 0}},
      {1.0, 1, {16, 16}},  // clamped to the maximum step, then capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame << " s at scale " << c.timeScale);
    SteppedWorld w;
    w.world.GetTime().fixedDeltaTime = 0.02f;
    w.world.GetTime().timeScale = c.timeScale;
    int count = 0;
    bool inFixed = false;
    Probe* p = w.Make("body");
    p->on["FixedUpdate"] = [&](Probe&) {
      ++count;
      inFixed = w.world.GetTime().inFixedStep;
    };
    w.Frame(1, 0.0);  // Start first: FixedUpdate only reaches started behaviours
    count = 0;
    std::vector<int> got;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      w.Frame(1, c.frame);
      got.push_back(count);
      count = 0;
    }
    EXPECT_EQ(got, c.steps);
    if (c.steps.back() > 0) {
      EXPECT_TRUE(inFixed);
    }
  }
}

TEST(Random, TheSameSeedRepeatsTheSameSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(-1.0f, 1.0f));
      out.push_back(Random::Value());
    }
    return out;
  };
  Random::Seed(42);
  const auto first = draw();
  Random::Seed(42);
  EXPECT_EQ(draw(), first);
  Random::Seed(43);
  EXPECT_NE(draw(), first);
  {
    Runtime world(WorldOptions{.seed = 42});  // a world seeds the generator once, at its start
    EXPECT_EQ(draw(), first);
  }
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random::Seed(9);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    const int n = Random::Range(3, 7);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 7);
    sawMin |= n == 3;
    sawMaxMinusOne |= n == 6;
    const float f = Random::Range(2.0f, 2.5f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
  EXPECT_EQ(Random::Range(5, 1), 5);
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

}  // namespace
}  // namespace engine::testing
