// Slow motion: the time scale, the automatic physics switch and the fixed step while it runs and
// after its real-time end.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/services/SimpleTween.h"
#include "game/shell/ShellTweens.h"

namespace {

using engine::PhysicsSettings;
using engine::Time;
using Kelvana::SimpleTween;

constexpr double kFrame = 1.0 / 60;

// Counts fixed updates apart from physics steps, because slow motion stops the steps while the
// updates go on.
class FixedCounter : public engine::Behaviour {
 public:
  int fixedUpdates = 0;
  void FixedUpdate() override { ++fixedUpdates; }
};

class SlomoTest : public ::testing::Test {
 protected:
  // Held by pointer so that a test can end one Runtime and start another within its own body.
  std::unique_ptr<engine::Runtime> world = std::make_unique<engine::Runtime>();
  FixedCounter* counter = engine::GameObject::Create("Counter")->AddComponent<FixedCounter>();

  static uint64_t PhysicsSteps() { return engine::PhysicsWorld::Current().StepCount(); }
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world->Frame(kFrame);
  }
};

TEST_F(SlomoTest, SlowsTheGameAndPausesPhysicsForItsRealTimeThenRestores) {
  // Physics must be seen stepping first, or the unchanged step count during the slow motion would
  // prove nothing.
  Run(0.5);
  ASSERT_GT(PhysicsSteps(), 0);
  engine::TweenHandle end = SimpleTween::Slomo(0.3f, 2);
  EXPECT_TRUE(end.IsActive());
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
  EXPECT_FALSE(PhysicsSettings::AutoSimulation());

  const uint64_t stepsBefore = PhysicsSteps();
  const int fixedBefore = counter->fixedUpdates;
  const float scaledBefore = Time::TimeSinceStart();
  // Stops just short of the two real seconds. The scaled clock moves only 0.3 * 1.9 = 0.57 s in
  // that time.
  Run(1.9);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
  EXPECT_NEAR(Time::DeltaTime(), 0.3f / 60, 1e-6f);
  EXPECT_NEAR(Time::TimeSinceStart() - scaledBefore, 0.3f * 1.9f, 1e-3f);
  EXPECT_EQ(PhysicsSteps(), stepsBefore) << "no physics step while slowed";
  EXPECT_GT(counter->fixedUpdates, fixedBefore) << "fixed updates still run, on the slowed clock";

  // 1.9 + 0.15 = 2.05 s of real time, just past the end. On the slowed clock only about 0.6 s have
  // gone by, so an end timed by that clock would not have come yet.
  Run(0.15);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(PhysicsSettings::AutoSimulation());
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
  EXPECT_FALSE(end.IsActive());
  const uint64_t stepsAfter = PhysicsSteps();
  Run(0.5);
  EXPECT_GT(PhysicsSteps(), stepsAfter);
}

TEST_F(SlomoTest, EndsByTheFirstEndingCallWithTheFixedStepOfItsStart) {
  // Two calls overlap. The first runs from 0 to 2 s and saw a step of 0.02; the second runs from 1
  // to 3 s and saw 0.05. The checks come at 2.1 s, after the first end, and at 3.2 s, after the
  // second.
  SimpleTween::Slomo(0.3f, 2);
  Time::SetFixedDeltaTime(0.05f);  // changed while slowed: the end puts the step of the start back
  Run(1);
  SimpleTween::Slomo(0.5f, 2);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  Run(1.1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(PhysicsSettings::AutoSimulation());
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
  Run(1.1);  // the second call ends too, and sets back the step it saw
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(SlomoTest, AGameWideStopThatSparesTheShellDoesNotStrandTheGameSlowed) {
  SimpleTween::Slomo(0.3f, 1);
  // The delayed end of the slow motion has to be among the spared tweens. If it were killed here,
  // nothing would put the scale back from 0.3 to 1.
  engine::Tweens::KillAll(false, {Kelvana::kShellTweenId});
  Run(1.1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(PhysicsSettings::AutoSimulation());
}

TEST_F(SlomoTest, ARunLeftSlowedDoesNotCarryPhysicsOffIntoTheNext) {
  SimpleTween::Slomo(0.3f, 5);
  // Only a tenth of the slow motion, so its own end cannot be what switches physics back on below.
  Run(0.5);
  EXPECT_FALSE(PhysicsSettings::AutoSimulation());
  // The automatic physics switch is read without a Runtime here, so it outlives the one that was
  // slowed, and the shutdown has to put it back.
  world.reset();
  EXPECT_TRUE(PhysicsSettings::AutoSimulation());

  world = std::make_unique<engine::Runtime>();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  SimpleTween::Slomo(0.3f, 5);  // the new Runtime gets its own reset
  world.reset();
  EXPECT_TRUE(PhysicsSettings::AutoSimulation());
}

}  // namespace
