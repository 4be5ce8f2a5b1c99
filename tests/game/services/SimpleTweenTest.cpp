// The motion presets as a player sees them: where each one takes its object, how it loops, and
// that each one replaces whatever was moving that object before.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/services/SimpleTween.h"

namespace {

using engine::Vector3;
using Kelvana::SimpleTween;

constexpr double kFrame = 1.0 / 60;
constexpr float kTolerance = 2e-3f;

class SimpleTweenTest : public ::testing::Test {
 protected:
  engine::Runtime world;
  // Declared after world because members are initialised in this order, so a Runtime exists when
  // the object is created.
  engine::Transform* t = engine::GameObject::Create("Target")->transform();

  void Run(double seconds) {
    // The 0.5 rounds to the nearest whole frame. 0.25 s is 15 frames, and a quotient that came out
    // just under 15 would otherwise be cut to 14.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.Frame(kFrame);
  }
  /// Runs `seconds` and gives `read()` after every frame.
  std::vector<float> Record(double seconds, const std::function<float()>& read) {
    // Entry i holds the value after i + 1 frames, so entry 29 is the state at 0.5 s.
    std::vector<float> out;
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
      world.Frame(kFrame);
      out.push_back(read());
    }
    return out;
  }
  float ScaleX() const { return t->LocalScale().x; }
};

TEST_F(SimpleTweenTest, HeartBeatPulsesToTheFactorAndBackForever) {
  // OutQuad at half way gives 1 - 0.5 * 0.5 = 0.75, so the scale there is 1 + 0.1 * 0.75 = 1.075.
  engine::TweenHandle beat = SimpleTween::HeartBeat(t, 1.1f, 0.5f);
  Run(0.25);
  EXPECT_NEAR(ScaleX(), 1.075f, kTolerance);  // the library's default ease, OutQuad, at half way
  // The pulse is already a quarter second in, so the first Run of a leg lands on a turning point
  // and the second goes on to the next half way. Leg 0 is checked at 0.5 s (1.1), leg 1 at 1.0 s
  // (1.0), and so on for four full pulses.
  for (int leg = 0; leg < 8; ++leg) {
    Run(0.25);
    const float peak = leg % 2 == 0 ? 1.1f : 1.0f;
    EXPECT_NEAR(ScaleX(), peak, kTolerance) << "leg " << leg;
    EXPECT_EQ(t->LocalScale(), Vector3(ScaleX())) << "uniform";
    Run(0.25);
  }
  EXPECT_TRUE(beat.IsPlaying());
}

TEST_F(SimpleTweenTest, HeartBeatAndUpDownTakeTheirBaseWhenCalled) {
  // Unequal axes show that the factor multiplies each one: 2, 1 and 0.5 times 1.2 give 2.4, 1.2
  // and 0.6. A pulse to a fixed uniform scale would fail here.
  t->SetLocalScale({2, 1, 0.5f});
  SimpleTween::HeartBeat(t, 1.2f, 0.5f);
  Run(0.5);
  EXPECT_NEAR(t->LocalScale().x, 2.4f, kTolerance);
  EXPECT_NEAR(t->LocalScale().y, 1.2f, kTolerance);
  EXPECT_NEAR(t->LocalScale().z, 0.6f, kTolerance);

  // Called again mid-pulse: the scale of that moment becomes the new base.
  t->SetLocalScale(Vector3(1));
  SimpleTween::HeartBeat(t, 1.1f, 0.5f);
  Run(0.25);
  // About 1.075 at this point, so the second pulse has to peak near 1.18 and come back to 1.075,
  // not to the 1 from before the first call.
  const float base = ScaleX();
  SimpleTween::HeartBeat(t, 1.1f, 0.5f);
  Run(0.5);
  EXPECT_NEAR(ScaleX(), base * 1.1f, kTolerance);
  Run(0.5);
  EXPECT_NEAR(ScaleX(), base, kTolerance);

  t->SetLocalPosition({1, 2, 3});
  SimpleTween::UpDown(t, 0.3f, 0.5f);
  const std::vector<float> ys = Record(2.0, [this] { return t->LocalPosition().y; });
  // Entries 29, 59 and 89 are the states at 0.5, 1.0 and 1.5 s: top, bottom and top again. The
  // minimum and maximum below then show that the object stays between those two heights in
  // between.
  EXPECT_NEAR(ys[29], 2.3f, kTolerance);
  EXPECT_NEAR(ys[59], 2.0f, kTolerance);
  EXPECT_NEAR(ys[89], 2.3f, kTolerance);
  EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), 2.0f, kTolerance);
  EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), 2.3f, kTolerance);
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 1);
  EXPECT_FLOAT_EQ(t->LocalPosition().z, 3);
}

TEST_F(SimpleTweenTest, PopInOvershootsToOneAndPopOutPullsBackToZero) {
  // Pop-in grows from the scale the object has, so it is put at zero first.
  t->SetLocalScale(Vector3(0));
  bool poppedIn = false;
  SimpleTween::PopIn(t).OnComplete([&] { poppedIn = true; });
  std::vector<float> in = Record(0.4, [this] { return ScaleX(); });
  EXPECT_NEAR(*std::max_element(in.begin(), in.end()), 1.1f, 0.01f);  // out-back's overshoot
  EXPECT_FLOAT_EQ(in.back(), 1);
  // The last recorded frame already has the end value; this extra frame leaves room for the
  // callback to arrive one frame later.
  Run(kFrame);
  EXPECT_TRUE(poppedIn);

  bool poppedOut = false;
  SimpleTween::PopOut(t, 0.4f).OnComplete([&] { poppedOut = true; });
  std::vector<float> out = Record(0.4, [this] { return ScaleX(); });
  EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 1.1f, 0.01f);  // in-back first swells by as much
  EXPECT_FLOAT_EQ(out.back(), 0);
  Run(kFrame);
  EXPECT_TRUE(poppedOut);
}

TEST_F(SimpleTweenTest, PopInRightAfterPopOutGrowsFromWhereThePopOutStopped) {
  bool poppedOut = false;
  engine::TweenHandle out = SimpleTween::PopOut(t).OnComplete([&] { poppedOut = true; });
  Run(0.3);
  const float stopped = ScaleX();
  // In-back swells above 1 before it shrinks. This makes sure the pop-out is well into its shrink,
  // so that the start of the pop-in can be told from a start at 1.
  ASSERT_LT(stopped, 0.9f);
  SimpleTween::PopIn(t);
  EXPECT_FALSE(out.IsActive());
  std::vector<float> in = Record(0.4, [this] { return ScaleX(); });
  EXPECT_GT(in.front(), stopped - kTolerance);  // no jump back to 1 or down to 0
  EXPECT_LT(in.front(), stopped + 0.2f);
  EXPECT_FLOAT_EQ(in.back(), 1);
  // Runs on well past the time the pop-out needed, to show that its callback stays silent: it was
  // stopped, not completed.
  Run(0.5);
  EXPECT_FALSE(poppedOut);
}

TEST_F(SimpleTweenTest, ShakesStayWithinTheirStrengthAndEndWhereTheyStarted) {
  t->SetLocalPosition({1, 2, 3});
  const Vector3 start = t->LocalPosition();
  auto distance = [&] { return glm::length(t->LocalPosition() - start); };

  engine::TweenHandle shake = SimpleTween::Shake(t);
  std::vector<float> d = Record(0.5, distance);
  // The lower bound proves that the object moved at all, since a shake that did nothing would pass
  // the upper one. The distance is the length of the whole offset, so the strength limits the
  // three axes together.
  EXPECT_GT(*std::max_element(d.begin(), d.end()), 0.03f);
  EXPECT_LE(*std::max_element(d.begin(), d.end()), 0.1f + 1e-4f);
  // Two spare frames let the tween finish and its handle go inactive before the resting place is
  // compared.
  Run(2 * kFrame);
  EXPECT_FALSE(shake.IsActive());
  EXPECT_LT(distance(), 1e-5f);

  // Idle: the same kind of motion, slow and endless.
  engine::TweenHandle idle = SimpleTween::Idle(t);
  EXPECT_FLOAT_EQ(idle.Duration(), 10);
  // With the loops counted in, an endless tween reports -1 as its duration.
  EXPECT_FLOAT_EQ(idle.Duration(true), -1);
  // 25 s at 10 s a loop is two whole loops and half of the third, so the motion is also checked
  // across the point where it starts over.
  d = Record(25, distance);
  EXPECT_GT(*std::max_element(d.begin(), d.end()), 0.02f);
  EXPECT_LE(*std::max_element(d.begin(), d.end()), 0.07f + 1e-4f);
  EXPECT_GE(idle.CompletedLoops(), 2);
  EXPECT_TRUE(idle.IsPlaying());
}

TEST_F(SimpleTweenTest, CameraShakeMovesTheCameraAndNeedsOne) {
  engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<engine::Camera>();
  const Vector3 start = cam->transform()->LocalPosition();
  engine::TweenHandle shake = SimpleTween::Shake(cam);
  EXPECT_NEAR(shake.Duration(), 0.5f, 1e-6f);
  std::vector<float> d = Record(0.5, [&] { return glm::length(cam->transform()->LocalPosition() - start); });
  EXPECT_GT(*std::max_element(d.begin(), d.end()), 0.03f);
  EXPECT_LE(*std::max_element(d.begin(), d.end()), 0.1f + 1e-4f);

  // The cast picks the Camera overload, since a bare nullptr would fit the Transform one as well.
  // Without a camera the caller gets an inactive handle.
  EXPECT_FALSE(SimpleTween::Shake(static_cast<engine::Camera*>(nullptr)).IsActive());
}

TEST_F(SimpleTweenTest, EveryPresetStopsTheTweensOfItsTargetWithoutCompletingThem) {
  // The presets are wrapped in functions so that each one starts inside the loop, after the move
  // it has to replace is under way.
  const std::vector<std::pair<std::string, std::function<engine::TweenHandle()>>> presets{
      {"Idle", [this] { return SimpleTween::Idle(t); }},
      {"Shake", [this] { return SimpleTween::Shake(t); }},
      {"PopIn", [this] { return SimpleTween::PopIn(t); }},
      {"PopOut", [this] { return SimpleTween::PopOut(t); }},
      {"HeartBeat", [this] { return SimpleTween::HeartBeat(t); }},
      {"UpDown", [this] { return SimpleTween::UpDown(t); }},
  };
  for (const auto& [name, start] : presets) {
    SCOPED_TRACE(name);
    // Idle, HeartBeat and UpDown have no end of their own, so what the last round started must be
    // cleared before the next.
    engine::Tweens::KillAll();
    t->SetLocalPosition(Vector3(0));
    t->SetLocalScale(Vector3(1));
    bool completed = false;
    engine::TweenHandle before = engine::Tweens::LocalMoveX(t, 5, 1).OnComplete([&] { completed = true; });
    engine::TweenHandle other = engine::Tweens::LocalMoveX(engine::GameObject::Create()->transform(), 5, 1);
    // After 0.1 s of the one-second move, OutQuad has covered 1 - 0.9 * 0.9 = 0.19 of the way, so
    // x is about 0.95, just under the limit of 1 checked at the end.
    Run(0.1);
    engine::TweenHandle now = start();
    EXPECT_FALSE(before.IsActive());
    EXPECT_TRUE(other.IsActive()) << "other objects keep theirs";
    EXPECT_TRUE(now.IsActive());
    // 0.1 + 1.2 s is longer than the old move's one second. Had it survived, it would have reached
    // x = 5 and called its OnComplete by now.
    Run(1.2);
    EXPECT_FALSE(completed);
    EXPECT_LT(t->LocalPosition().x, 1) << "the old move did not go on";
  }
}

}  // namespace
