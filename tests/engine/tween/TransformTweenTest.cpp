// Tweens of game objects in a running World: moves, scales, rotations, punches and shakes, when a
// move reads its start (after a re-parent in the same call), tweens made in an Update hook, real
// time under a paused clock, and what happens when the target is destroyed or deactivated.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/core/Probe.h"

namespace engine {
namespace {

constexpr float kFrame = 0.25f;

void ExpectVec(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Same rotation (q and -q included).
void ExpectRotation(const Quaternion& actual, const Quaternion& expected) {
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

class TransformTweenTest : public ::testing::Test {
 protected:
  testing::Journal journal;  // outlives the world, whose teardown still reports to probes
  Runtime world;
  Transform* t = GameObject::Create("target")->transform();

  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) world.Frame(dt);
  }
};

TEST_F(TransformTweenTest, ALocalMoveStartedBeforeARe_parentRunsInTheNewParentsSpace) {
  Transform* parent = GameObject::Create("parent")->transform();
  parent->SetPosition({10, 0, 0});
  Tweens::LocalMove(t, {1, 0, 0}, 1);
  t->SetParent(parent, true);  // same call: local position is now (-10, 0, 0)
  Frames(1);
  ExpectVec(t->LocalPosition(), {-10 + 11 * 0.4375f, 0, 0});
  Frames(3);
  ExpectVec(t->LocalPosition(), {1, 0, 0});
}

TEST_F(TransformTweenTest, MovesWholeOrOneAxisInWorldOrLocalSpace) {
  Transform* parent = GameObject::Create("parent")->transform();
  parent->SetPosition({10, 0, 0});
  t->SetParent(parent, false);
  t->SetLocalPosition({1, 2, 3});
  Tweens::Move(t, {5, 0, 0}, 1);
  Frames(4);
  ExpectVec(t->Position(), {5, 0, 0});
  ExpectVec(t->LocalPosition(), {-5, 0, 0});

  // Two one-axis moves at once each leave the other axes alone.
  Tweens::LocalMoveX(t, 2, 1).SetEase(Ease::Linear);
  Tweens::LocalMoveZ(t, 4, 1).SetEase(Ease::Linear);
  Tweens::MoveY(t, 7, 1).SetEase(Ease::Linear);
  Frames(2);
  ExpectVec(t->LocalPosition(), {-1.5f, 3.5f, 2});
  Frames(2);
  ExpectVec(t->Position(), {12, 7, 4});
}

// Tweens of one transform that write the same axis apply in the order they were made, whatever
// they write, so the last one made wins. Each reads its start after the ones before it wrote:
// the whole move starts at (2, 0, 0), the y move at y = 1.
TEST_F(TransformTweenTest, TweensOfOneTransformApplyInCreationOrder) {
  Tweens::LocalMoveX(t, 8, 1).SetEase(Ease::Linear);
  Tweens::LocalMove(t, {4, 4, 4}, 1).SetEase(Ease::Linear);
  Tweens::LocalMoveY(t, -4, 1).SetEase(Ease::Linear);
  Frames(2);
  ExpectVec(t->LocalPosition(), {3, -1.5f, 2});
  Frames(2);
  ExpectVec(t->LocalPosition(), {4, -4, 4});
}

TEST_F(TransformTweenTest, PopInOvershootsThenSettlesAndPopOutDipsFirst) {
  t->SetLocalScale(Vector3(0));
  Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::OutBack);
  float peak = 0;
  for (int i = 0; i < 10; ++i) {
    world.Frame(0.05);
    peak = std::max(peak, t->LocalScale().x);
  }
  EXPECT_GT(peak, 1.05f);
  ExpectVec(t->LocalScale(), Vector3(1));

  Tweens::Scale(t, 0.0f, 0.5f).SetEase(Ease::InBack);
  world.Frame(0.1);
  EXPECT_GT(t->LocalScale().y, 1.0f);  // in-back pulls back before it goes
  Frames(2);
  ExpectVec(t->LocalScale(), Vector3(0));

  Tweens::ScaleY(t, 2, 0.5f);
  Frames(2);
  ExpectVec(t->LocalScale(), {0, 2, 0});
}

TEST_F(TransformTweenTest, RotationModes) {
  struct Case {
    RotateMode mode;
    Vector3 from, to;
    Vector3 expectedAtQuarter;  // Euler angles a quarter of the way, linear
  };
  const Case cases[] = {
      {RotateMode::Fast, {0, 0, 350}, {0, 0, 30}, {0, 0, 0}},          // the short way, through 360
      {RotateMode::FastBeyond360, {0, 0, 0}, {0, 0, 720}, {0, 0, 180}},  // twice round
      {RotateMode::Fast, {0, 0, 0}, {0, 0, 720}, {0, 0, 0}},             // the same angle: no turn
      {RotateMode::Fast, {0, 0, 0}, {0, 180, 0}, {0, 45, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " to " << c.to.z);
    Tweens::Kill(t);
    t->SetLocalEulerAngles(c.from);
    Tweens::LocalRotate(t, c.to, 1, c.mode).SetEase(Ease::Linear);
    Frames(1);
    ExpectRotation(t->LocalRotation(), math::Euler(c.expectedAtQuarter));
    Frames(3);
    ExpectRotation(t->LocalRotation(), math::Euler(c.to));
  }
}

TEST_F(TransformTweenTest, AnEndlessAddedSpinAboutLocalZPausedAndRestarted) {
  const Quaternion tilt = math::Euler({30, 0, 0});
  t->SetLocalRotation(tilt);
  TweenHandle spin =
      Tweens::LocalRotate(t, {0, 0, 360}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
  spin.Pause();
  Frames(3);
  ExpectRotation(t->LocalRotation(), tilt);

  spin.Restart();
  Frames(1);
  ExpectRotation(t->LocalRotation(), tilt * math::Euler({0, 0, 90}));
  Frames(6);  // 1.75 s: endless
  ExpectRotation(t->LocalRotation(), tilt * math::Euler({0, 0, 270}));
  EXPECT_TRUE(spin.IsPlaying());

  spin.Pause();
  Frames(2);
  ExpectRotation(t->LocalRotation(), tilt * math::Euler({0, 0, 270}));
  spin.Restart();  // back to the start rotation at once
  ExpectRotation(t->LocalRotation(), tilt);
}

TEST_F(TransformTweenTest, WorldRotationAddedAboutTheStartAxes) {
  t->SetRotation(math::Euler({0, 90, 0}));
  Tweens::Rotate(t, {0, 0, 90}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  Frames(4);
  ExpectRotation(t->Rotation(), math::Euler({0, 90, 0}) * math::Euler({0, 0, 90}));
}

TEST_F(TransformTweenTest, PunchSwingsThroughShrinkingTargets) {
  // vibrato 10 over 0.5 s: five segments ending at 0.5·{1, 3, 6, 10, 15}/15 s.
  struct Case {
    float elasticity;
    std::vector<float> targets;
  };
  const Case cases[] = {
      {1.0f, {1, -0.8f, 0.6f, -0.4f, 0}},
      {0.5f, {1, -0.4f, 0.6f, -0.2f, 0}},
  };
  const float ends[] = {1.0f / 30, 0.1f, 0.2f, 1.0f / 3, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elasticity);
    t->SetLocalPosition({2, 0, 0});
    Tweens::PunchPosition(t, {1, 0, 0}, 0.5f, 10, c.elasticity);
    float now = 0;
    for (int i = 0; i < 5; ++i) {
      world.Tweens().Update(ends[i] - now, ends[i] - now);
      now = ends[i];
      EXPECT_NEAR(t->LocalPosition().x, 2 + c.targets[static_cast<size_t>(i)], 1e-3f) << "segment " << i;
    }
    world.Tweens().Update(1e-3f, 1e-3f);  // past any rounding of the summed frame times
    EXPECT_FALSE(Tweens::IsTweening(t));
  }
}

TEST_F(TransformTweenTest, PunchScaleAndRotationOffsetTheirOwnProperty) {
  t->SetLocalScale(Vector3(1));
  Tweens::PunchScale(t, Vector3(0.5f), 0.5f);
  world.Tweens().Update(1.0f / 30, 1.0f / 30);
  ExpectVec(t->LocalScale(), Vector3(1.5f), 1e-3f);
  Tweens::PunchRotation(t, {0, 0, 20}, 0.5f);
  world.Tweens().Update(1.0f / 30, 1.0f / 30);
  ExpectRotation(t->LocalRotation(), math::Euler({0, 0, 20}));
  Frames(4);
  ExpectVec(t->LocalScale(), Vector3(1));
  ExpectRotation(t->LocalRotation(), math::Identity());
}

TEST_F(TransformTweenTest, ShakeStaysWithinItsStrengthAndComesBackToRest) {
  t->SetLocalPosition({1, 1, 1});
  Tweens::ShakePosition(t, 1, 0.5f);
  float farthest = 0;
  for (int i = 0; i < 60; ++i) {
    world.Frame(1.0 / 60);
    farthest = std::max(farthest, glm::length(t->LocalPosition() - Vector3(1)));
  }
  world.Frame(0.01);  // past any rounding of the summed frame times
  EXPECT_GT(farthest, 0.1f);
  EXPECT_LE(farthest, 0.5f + 1e-4f);
  ExpectVec(t->LocalPosition(), Vector3(1));
  EXPECT_FALSE(Tweens::IsTweening(t));

  // Endless and linear, as an idle wobble: it keeps going.
  TweenHandle idle = Tweens::ShakePosition(t, 0.5f, 0.07f, 1).SetLoops(-1);
  Frames(8);
  EXPECT_TRUE(idle.IsPlaying());
  EXPECT_EQ(idle.CompletedLoops(), 4);
}

TEST_F(TransformTweenTest, ATweenMadeInAnUpdateHookMovesInThatFrame) {
  auto* probe = t->gameObject()->AddComponent<testing::Probe>(&journal);
  probe->on["Update"] = [](testing::Probe& self) {
    if (Time::FrameCount() == 1) Tweens::LocalMoveX(self.transform(), 1, 1);
  };
  Frames(1);
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 0.4375f);
}

TEST_F(TransformTweenTest, DelayedCallsRunInRealTimeWhileTheGameIsPaused) {
  Time::SetTimeScale(0);
  int real = 0, scaled = 0;
  Tweens::DelayedCall(1, [&] { ++real; });
  Tweens::DelayedCall(1, [&] { ++scaled; }, false);
  Tweens::LocalMoveX(t, 5, 1);
  Frames(3);
  EXPECT_EQ(real, 0);
  Frames(1);
  EXPECT_EQ(real, 1);
  Frames(8);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 0);
}

TEST_F(TransformTweenTest, ADestroyedTargetEndsItsTweensQuietly) {
  GameObject* owner = GameObject::Create("image owner");
  int completions = 0, updates = 0;
  TweenHandle move = Tweens::LocalMoveX(t, 1, 1).OnComplete([&] { ++completions; });
  float alpha = 1;
  TweenHandle fade = Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1)
                         .SetTarget(owner)
                         .OnUpdate([&] { ++updates; })
                         .OnComplete([&] { ++completions; });
  Frames(1);
  GameObject::Destroy(t->gameObject());
  GameObject::Destroy(owner);
  Frames(1);  // still there during this frame's tween step
  EXPECT_EQ(updates, 2);
  Frames(6);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
}

TEST_F(TransformTweenTest, AnInactiveTargetKeepsTweening) {
  int completions = 0;
  Tweens::LocalMoveX(t, 1, 1).OnComplete([&] { ++completions; });
  t->gameObject()->SetActive(false);
  Frames(4);
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 1);
  EXPECT_EQ(completions, 1);
}

TEST_F(TransformTweenTest, KillByTarget) {
  GameObject* owner = GameObject::Create("owner");
  float x = 0;
  TweenHandle move = Tweens::LocalMoveX(t, 1, 1);
  TweenHandle scale = Tweens::Scale(t, 2.0f, 1);
  TweenHandle untied = Tweens::Sequence().AppendInterval(1);
  TweenHandle tied = Tweens::Sequence().AppendInterval(1).SetTarget(owner);
  TweenHandle call = Tweens::DelayedCall(1, [] {}).SetTarget(owner);
  // A tween of the target inside a sequence of no target stops; the sequence goes on.
  TweenHandle inner = Tweens::LocalMoveY(t, 1, 1);
  SequenceHandle holder = Tweens::Sequence();
  holder.Append(inner).Append(Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 1));
  Frames(1);
  EXPECT_TRUE(Tweens::IsTweening(t));

  EXPECT_EQ(Tweens::Kill(t), 3);
  EXPECT_FALSE(move.IsActive() || scale.IsActive() || inner.IsActive());
  EXPECT_TRUE(holder.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(t));
  EXPECT_EQ(Tweens::Kill(owner, true), 2);
  EXPECT_FALSE(tied.IsActive() || call.IsActive());
  EXPECT_TRUE(untied.IsActive());

  Frames(8);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_NEAR(t->LocalPosition().y, 0.4375f, 1e-6f);
}

}  // namespace
}  // namespace engine
