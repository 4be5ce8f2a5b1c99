// The preset test screen as its scene asset builds it: the props move from the first frame and
// each button plays its preset.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/tweendemo/TweenDemoContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/services/TweenDemo.h"

namespace {

using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

class TweenDemoTest : public ::testing::Test {
 protected:
  engine::Runtime world;
  Kelvana::TweenDemo* demo = nullptr;

  void SetUp() override {
    // The scene is loaded by name, so its content has to be registered first. A failed ASSERT in
    // SetUp keeps the test body from running with a null demo.
    content::RegisterTweenDemo();
    ASSERT_NE(world.LoadSceneImmediate("TweenDemo"), nullptr);
    demo = world.FindObjectOfType<Kelvana::TweenDemo>();
    ASSERT_NE(demo, nullptr);
  }
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.Frame(kFrame);
  }
  static float ScaleOf(const engine::Ref<engine::Button>& b) { return b->transform()->LocalScale().x; }
};

TEST_F(TweenDemoTest, ThePropsMoveFromTheFirstFrame) {
  // The references come from the scene asset, so they are checked before anything is read through
  // them.
  ASSERT_TRUE(demo->idle && demo->upDown && demo->heartBeat);
  ASSERT_TRUE(demo->popIn && demo->popOut && demo->slomo && demo->shake);
  const float baseY = demo->upDown->LocalPosition().y;
  const float baseScale = demo->heartBeat->LocalScale().x;
  EXPECT_FALSE(engine::Tweens::IsTweening(demo->heartBeat.Get())) << "nothing starts before the first frame";

  world.Frame(kFrame);
  EXPECT_TRUE(engine::Tweens::IsTweening(demo->idle.Get()));
  EXPECT_TRUE(engine::Tweens::IsTweening(demo->upDown.Get()));
  EXPECT_TRUE(engine::Tweens::IsTweening(demo->heartBeat.Get()));
  // One frame has already run, so this makes 30 in all, or 0.5 s: the moment when both loops are
  // at the far end of their first stroke.
  Run(0.5 - kFrame);
  EXPECT_NEAR(demo->upDown->LocalPosition().y, baseY + 0.3f, 2e-3f);
  EXPECT_NEAR(demo->heartBeat->LocalScale().x, baseScale * 1.2f, 2e-3f);
}

TEST_F(TweenDemoTest, PopButtonsAnimateThemselves) {
  // The screen needs its first frame before a button is pressed, since nothing on it starts
  // earlier.
  world.Frame(kFrame);
  demo->popIn->onClick.Invoke();
  // The button is at zero as soon as the click returns, with no frame in between, so it is never
  // drawn at full size before it grows.
  EXPECT_FLOAT_EQ(ScaleOf(demo->popIn), 0);
  Run(0.2);
  EXPECT_GT(ScaleOf(demo->popIn), 0.5f);
  Run(0.25);
  EXPECT_FLOAT_EQ(ScaleOf(demo->popIn), 1);

  demo->popOut->onClick.Invoke();
  Run(0.45);
  EXPECT_FLOAT_EQ(ScaleOf(demo->popOut), 0);
  // Takes the time since the click to 0.45 + 0.9 = 1.35 s, shortly before the restore. The next
  // 0.2 s reach 1.55 s, shortly after it.
  Run(0.9);  // the restore waits a second after the pop-out ended
  EXPECT_FLOAT_EQ(ScaleOf(demo->popOut), 0);
  Run(0.2);
  EXPECT_FLOAT_EQ(ScaleOf(demo->popOut), 1);
}

TEST_F(TweenDemoTest, SlomoAndShakeButtons) {
  world.Frame(kFrame);
  demo->slomo->onClick.Invoke();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3f);
  EXPECT_FALSE(engine::PhysicsSettings::AutoSimulation());
  // The slow motion ends by real time: 2.1 s pass its end, though the game clock has moved only
  // about 0.63 s.
  Run(2.1);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(engine::PhysicsSettings::AutoSimulation());

  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 start = cam->transform()->LocalPosition();
  demo->shake->onClick.Invoke();
  float furthest = 0;
  // 30 frames cover the half second of the shake. The furthest distance is kept because the camera
  // may be close to its start on a single frame.
  for (int i = 0; i < 30; ++i) {
    world.Frame(kFrame);
    furthest = std::max(furthest, glm::length(cam->transform()->LocalPosition() - start));
  }
  EXPECT_GT(furthest, 0.03f);
  // A few spare frames let the shake finish and the camera settle where it began.
  Run(0.1);
  EXPECT_LT(glm::length(cam->transform()->LocalPosition() - start), 1e-5f);
}

}  // namespace
