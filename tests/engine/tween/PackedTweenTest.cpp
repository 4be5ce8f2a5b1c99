// Running field and transform tweens move into packs after their first update and out again when
// anything touches them. A tween with a per-update callback never packs, so it is the reference:
// the same tween without the callback must give the same values whatever is done to it mid-run.
// Frames of 0.25 s keep every value exact in floating point.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr float kFrame = 0.25f;

class PackedTweenTest : public ::testing::Test {
 protected:
  Runtime world;
  GameObject* owner = GameObject::Create("owner");
};

struct Holder : Component {
  float value = 0;
};

TEST_F(PackedTweenTest, ControlsMidRunMatchATweenThatNeverPacks) {
  struct Case {
    const char* name;
    int frame;  // when the control is used
    std::function<void(TweenHandle)> control;
  };
  const std::vector<Case> cases = {
      {"pause and play", 2, [](TweenHandle h) { h.Pause(); }},
      {"restart", 5, [](TweenHandle h) { h.Restart(); }},
      {"new ease", 3, [](TweenHandle h) { h.SetEase(Ease::OutBack); }},
      {"kill completing", 6, [](TweenHandle h) { h.Kill(true); }},
      {"kill", 4, [](TweenHandle h) { h.Kill(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float packed = 0, reference = 0;
    int packedDone = 0, referenceDone = 0;
    TweenHandle a = Tweens::ToField(owner, &packed, 4, 1.25f).SetLoops(3, LoopType::Yoyo).OnComplete([&] {
      ++packedDone;
    });
    TweenHandle b = Tweens::ToField(owner, &reference, 4, 1.25f)
                        .SetLoops(3, LoopType::Yoyo)
                        .OnComplete([&] { ++referenceDone; })
                        .OnUpdate([] {});
    for (int frame = 0; frame < 20; ++frame) {
      if (frame == c.frame) {
        c.control(a);
        c.control(b);
      }
      if (frame == c.frame + 2) {  // a paused tween plays again
        a.Play();
        b.Play();
      }
      world.Frame(kFrame);
      ASSERT_FLOAT_EQ(packed, reference) << "frame " << frame;
      ASSERT_EQ(a.IsActive(), b.IsActive()) << "frame " << frame;
      ASSERT_EQ(a.IsPlaying(), b.IsPlaying()) << "frame " << frame;
      ASSERT_EQ(a.CompletedLoops(), b.CompletedLoops()) << "frame " << frame;
    }
    EXPECT_EQ(packedDone, referenceDone);
    Tweens::KillAll();
  }
}

// The field lives in the destroyed object: nothing may write to it after the destroy lands (the
// sanitizer would see it), and the other tweens of the pack go on.
TEST_F(PackedTweenTest, AFieldInADestroyedObjectIsNotWrittenAgain) {
  std::vector<Holder*> holders;
  for (int i = 0; i < 4; ++i) {
    Holder* holder = GameObject::Create("holder")->AddComponent<Holder>();
    holders.push_back(holder);
    Tweens::ToField(holder, &holder->value, 8, 2).SetLoops(-1);
  }
  float kept = 0;
  Tweens::ToField(owner, &kept, 8, 2).SetLoops(-1);
  for (int frame = 0; frame < 3; ++frame) world.Frame(kFrame);
  GameObject::Destroy(holders[1]->gameObject());
  for (int frame = 0; frame < 4; ++frame) world.Frame(kFrame);
  EXPECT_EQ(world.Tweens().ActiveCount(), 4);
  EXPECT_FLOAT_EQ(kept, 8 * (1 - 0.125f * 0.125f));  // OutQuad at 7/8 of its loop
  EXPECT_FLOAT_EQ(holders[0]->value, kept);
}

}  // namespace
}  // namespace engine
