// Value tweens written straight into an owner's storage (field tweens), whole-number tweens, a
// setter that changes later tweens of its own run, and which manager the facade uses when several
// live. Frames of 0.25 s keep every value exact in floating point.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr float kFrame = 0.25f;

class FieldTweenTest : public ::testing::Test {
 protected:
  Runtime world;
  GameObject* owner = GameObject::Create("owner");

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kFrame);
  }
};

TEST_F(FieldTweenTest, EachFieldKindReadsItsStartAtTheFirstUpdateAndLandsOnItsEnd) {
  float f = 0;
  Vector2 v2(0);
  Vector3 v3(0);
  Vector4 colour(0);
  Tweens::ToField(owner, &f, 4, 1).SetEase(Ease::Linear);
  Tweens::ToField(owner, &v2, Vector2(4, -4), 1).SetEase(Ease::Linear);
  Tweens::ToField(owner, &v3, Vector3(4, 8, -4), 1).SetEase(Ease::Linear);
  Tweens::ToField(owner, &colour, Vector4(1, 0.5f, 0.25f, 1), 1).SetEase(Ease::Linear);
  // Changed after the tweens were made: these are the starts they must use.
  f = 2;
  colour = Vector4(0, 0, 0, 1);
  Frames(1);
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_EQ(v2, Vector2(1, -1));
  EXPECT_EQ(v3, Vector3(1, 2, -1));
  EXPECT_EQ(colour, Vector4(0.25f, 0.125f, 0.0625f, 1));
  Frames(3);
  EXPECT_FLOAT_EQ(f, 4);
  EXPECT_EQ(v2, Vector2(4, -4));
  EXPECT_EQ(v3, Vector3(4, 8, -4));
  EXPECT_EQ(colour, Vector4(1, 0.5f, 0.25f, 1));
  EXPECT_FALSE(Tweens::IsTweening(owner));
}

TEST_F(FieldTweenTest, WholeNumbersRoundToNearestNotDown) {
  // 0 -> 3 linear over 1 s: 0.75, 1.5, 2.25, 3. Halves go to the even neighbour.
  int field = 0, viaSetter = 0;
  std::vector<int> seenField, seenSetter;
  Tweens::ToField(owner, &field, 3, 1).SetEase(Ease::Linear).OnUpdate([&] { seenField.push_back(field); });
  Tweens::To([&] { return viaSetter; }, [&](int v) { viaSetter = v; }, 3, 1)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { seenSetter.push_back(viaSetter); });
  Frames(4);
  EXPECT_EQ(seenField, (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(seenSetter, seenField);
  // Negative values round too, rather than towards zero.
  int down = 0;
  Tweens::ToField(owner, &down, -3, 1).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_EQ(down, -1);
}

TEST_F(FieldTweenTest, TheTweenEndsWithItsOwnerAndOnlyItsOwner) {
  float mine = 0;
  int completions = 0;
  TweenHandle h = Tweens::ToField(owner, &mine, 1, 1).OnComplete([&] { ++completions; });
  {
    LogCapture log;
    h.SetTarget(nullptr);  // would untie the field from the object that holds it
    EXPECT_TRUE(log.Contains("field tween"));
  }
  Frames(1);
  const float before = mine;
  GameObject::Destroy(owner);
  Frames(1);  // the destroy lands at the end of this frame
  Frames(6);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_GT(mine, before);
  EXPECT_LT(mine, 1.0f);  // stopped where it was, not completed
}

// A loop that ends with nobody listening is ended inside the update loop; one with a per-loop
// callback goes the full way. Both must give the same values, turn and completion.
TEST_F(FieldTweenTest, LoopsEndedInPlaceMatchTheFullStep) {
  struct Case {
    LoopType type;
    int loops;
  };
  for (const Case& c : {Case{LoopType::Restart, 3}, Case{LoopType::Yoyo, 4}, Case{LoopType::Yoyo, -1}}) {
    SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.loops);
    float quiet = 0, heard = 0;
    Transform* moved = GameObject::Create("moved")->transform();
    int steps = 0;
    TweenHandle a = Tweens::ToField(owner, &quiet, 2, 0.75f).SetLoops(c.loops, c.type).SetEase(Ease::InQuad);
    TweenHandle b = Tweens::ToField(owner, &heard, 2, 0.75f)
                        .SetLoops(c.loops, c.type)
                        .SetEase(Ease::InQuad)
                        .OnStepComplete([&] { ++steps; });
    Tweens::LocalMoveX(moved, 2, 0.75f).SetLoops(c.loops, c.type).SetEase(Ease::InQuad);
    for (int frame = 0; frame < 16; ++frame) {
      Frames(1);
      ASSERT_FLOAT_EQ(quiet, heard) << "frame " << frame;
      ASSERT_FLOAT_EQ(moved->LocalPosition().x, heard) << "frame " << frame;
      ASSERT_EQ(a.IsActive(), b.IsActive());
      if (a.IsActive()) {
        ASSERT_EQ(a.CompletedLoops(), b.CompletedLoops());
      }
    }
    EXPECT_GT(steps, 2);
    Tweens::KillAll();
  }
}

TEST_F(FieldTweenTest, KillByOwnerFindsFieldTweens) {
  float a = 0;
  Tweens::ToField(owner, &a, 1, 1);
  EXPECT_TRUE(Tweens::IsTweening(owner));
  EXPECT_EQ(Tweens::Kill(owner), 1);
  EXPECT_FALSE(Tweens::IsTweening(owner));
}

TEST_F(FieldTweenTest, AFieldWithoutStorageOrOwnerIsRefused) {
  LogCapture log;
  float a = 0;
  EXPECT_FALSE(Tweens::ToField(nullptr, &a, 1, 1).IsActive());
  EXPECT_FALSE(Tweens::ToField(owner, static_cast<float*>(nullptr), 1, 1).IsActive());
  EXPECT_EQ(log.Count("tween of a field"), 2u);
  Frames(1);
  EXPECT_EQ(a, 0);
}

// Tweens of one kind and ease update in one loop; a setter that changes a later tween of that run
// must be seen by that tween in the same update.
TEST_F(FieldTweenTest, ASetterThatChangesALaterTweenOfItsRunIsHonoured) {
  constexpr int kCount = 8;
  std::vector<float> values(kCount, 0);
  std::vector<int> calls(kCount, 0);
  std::vector<TweenHandle> handles;
  bool act = false;
  for (int i = 0; i < kCount; ++i) {
    handles.push_back(Tweens::To([] { return 0.0f; },
                                 [&, i](float v) {
                                   values[i] = v;
                                   ++calls[i];
                                   if (act && i == 0) {
                                     handles[2].Kill();
                                     handles[4].Pause();
                                     handles[6].Restart();
                                     handles[7].SetEase(Ease::Linear);
                                   }
                                 },
                                 1, 2)
                          .SetEase(Ease::InQuad));
  }
  Frames(1);  // every tween starts: t = 0.125
  act = true;
  Frames(1);  // t = 0.25 for the untouched ones
  act = false;
  EXPECT_EQ(calls[1], 2);
  EXPECT_FLOAT_EQ(values[1], 0.0625f);
  EXPECT_EQ(calls[2], 1) << "killed before its setter ran";
  EXPECT_EQ(calls[4], 1) << "paused before its setter ran";
  EXPECT_FLOAT_EQ(values[6], 0.015625f) << "restarted: one frame from its start";
  EXPECT_FLOAT_EQ(values[7], 0.25f) << "its new ease";
  EXPECT_FLOAT_EQ(values[5], 0.0625f);
}

TEST(TweenManagerCurrent, IsPerThreadAndSurvivesManagersEndingInAnyOrder) {
  TweenManager outer;
  auto* first = new TweenManager;
  auto* second = new TweenManager;
  EXPECT_EQ(&TweenManager::Current(), second);
  delete first;  // not the current one
  EXPECT_EQ(&TweenManager::Current(), second);
  delete second;
  EXPECT_EQ(&TweenManager::Current(), &outer);

  bool otherHadNone = false, otherUsedItsOwn = false;
  std::thread other([&] {
    otherHadNone = !TweenManager::HasCurrent();
    TweenManager mine;
    otherUsedItsOwn = &TweenManager::Current() == &mine;
  });
  other.join();
  EXPECT_TRUE(otherHadNone);
  EXPECT_TRUE(otherUsedItsOwn);
  EXPECT_EQ(&TweenManager::Current(), &outer);
}

}  // namespace
}  // namespace engine
