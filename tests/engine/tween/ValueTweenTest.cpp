// Value tweens on a plain getter and setter: the default ease, when the start value is read, loops,
// clocks and delays, callbacks, stopping, and handles that outlive their tweens. Frames of 0.25 s
// keep every position exact in floating point.

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Each test builds tweens through the static Tweens calls, which reach the fixture's manager, then
// moves time by hand through Update and compares the value, the callback counts and the handle's
// state. Nothing advances between those calls, so a result depends on the number and size of the
// frames alone. The setters write to the fixture's value or to locals captured by reference, and
// the settings chained on a new tween take effect because its first update comes later.
constexpr float kFrame = 0.25f;

class ValueTweenTest : public ::testing::Test {
 protected:
  TweenManager tweens;  // the current manager while the test runs
  float value = 0;

  // Both lambdas capture the fixture, so tweens made here share one value. Tests that run several
  // of them at once check handles and counts, not the value.
  TweenHandle Tween(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  // Passes the same step as scaled and as real time, so both clocks agree here. Tests that need
  // them apart call Update directly.
  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) tweens.Update(dt, dt);
  }
  /// The value after each of `count` frames.
  std::vector<float> Record(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
      Frames(1);
      out.push_back(value);
    }
    return out;
  }
};

TEST_F(ValueTweenTest, DefaultEaseIsOutQuadAndSetEaseReplacesIt) {
  Tween(1, 1);
  Frames(1);
  // OutQuad is 1 - (1 - t)²: at t = 0.25 that gives 1 - 0.5625 = 0.4375, where a linear ease would
  // give 0.25.
  EXPECT_FLOAT_EQ(value, 0.4375f);

  Tweens::KillAll();
  value = 0;
  Tween(2, 1).SetEase(Ease::OutBack);
  Frames(2);
  // OutBack overshoots its end before it settles: halfway it stands at about 1.0877 of the
  // distance, so a tween from 0 to 2 reads about 2.175.
  EXPECT_NEAR(value, 2 * 1.087697f, 1e-5f);
}

TEST_F(ValueTweenTest, ReadsItsStartValueAtTheFirstUpdate) {
  Tween(10, 1).SetEase(Ease::Linear);
  value = 6;  // changed after creation, before the first update
  Frames(2);
  // Halfway from 6 to 10. A start value read at creation would be 0 and give 5 here.
  EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(ValueTweenTest, RelativeEndIsAnOffsetFromTheStart) {
  value = 2;
  Tween(3, 1).SetRelative();
  Frames(4);
  // The end is 2 + 3 = 5; taken as an absolute end it would be 3.
  EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(ValueTweenTest, LoopsRestartOrPlayBackwards) {
  struct Case {
    LoopType type;
    std::vector<float> expected;
  };
  // The fourth value shows who owns a loop boundary. At exactly 1 s a restarting tween already
  // reads 0, the start of its second loop, while the boundary at 2 s has no loop after it and
  // leaves the end value 1.
  const Case cases[] = {
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    value = 0;
    int steps = 0, completions = 0;
    TweenHandle h = Tween(1, 1).SetEase(Ease::Linear).SetLoops(2, c.type);
    h.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
    EXPECT_EQ(Record(8), c.expected);
    // The last loop counts as a step too, so two loops give two steps as well as one completion.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(ValueTweenTest, YoyoLegIsTheExactTimeReverseWithTheSameEase) {
  Tween(1, 1).SetLoops(2, LoopType::Yoyo);  // OutQuad
  const std::vector<float> v = Record(7);
  EXPECT_FLOAT_EQ(v[0], 0.4375f);
  EXPECT_FLOAT_EQ(v[6], v[0]);  // 0.25 s before the end of the way back
  // 1.25 s mirrors 0.75 s, so both read 0.9375. Easing the way back afresh from its own start
  // would give 1 - 0.4375 = 0.5625 instead.
  EXPECT_FLOAT_EQ(v[4], v[2]);
}

TEST_F(ValueTweenTest, SeveralLoopsCanEndInOneFrame) {
  int steps = 0, completions = 0;
  Tween(1, 1).SetEase(Ease::Linear).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completions;
  });
  // 2.5 s covers two whole loops and half of the third, so one update must report two steps and
  // still place the value at 0.5.
  Frames(1, 2.5f);
  EXPECT_EQ(steps, 2);
  EXPECT_FLOAT_EQ(value, 0.5f);
  // Far past the 0.5 s that remain: the surplus time is dropped, with one more step, one
  // completion and the value held at its end.
  Frames(1, 5.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(ValueTweenTest, LoopCountsAreNormalised) {
  // Duration(true) multiplies by the loop count, so with a 1 s tween it shows the stored count: 0
  // becomes 1, and a negative count becomes -1, which stands for endless.
  EXPECT_FLOAT_EQ(Tween(1, 1).SetLoops(0).Duration(true), 1);
  EXPECT_FLOAT_EQ(Tween(1, 1).SetLoops(-7).Duration(true), -1);
  EXPECT_FLOAT_EQ(Tween(1, 1).SetLoops(3).Duration(true), 3);
}

TEST_F(ValueTweenTest, EndlessLoopsNeverComplete) {
  int steps = 0, completions = 0;
  TweenHandle h = Tween(1, 0.5f).SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
  Frames(40);
  // 40 frames of 0.25 s are 10 s, or 20 loops of 0.5 s.
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(h.IsPlaying());
}

TEST_F(ValueTweenTest, ZeroDurationCompletesAtItsFirstUpdate) {
  int completions = 0;
  TweenHandle h = Tween(3, 0).OnComplete([&] { ++completions; });
  // Creation must not complete the tween, even with no duration, or a callback chained afterwards
  // would miss its moment.
  EXPECT_EQ(completions, 0);
  tweens.Update(0, 0);  // even a frame of no time
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(ValueTweenTest, ClocksAndDelays) {
  // Time scale 0: scaled time stands still, real time runs.
  float scaled = 0, real = 0, delayed = 0;
  // Uses the default clock, the first argument of Update, which the loop below holds at 0.
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  // The delay runs on the tween's own clock: 0.75 s of real time less the 0.5 s delay leaves 0.25
  // s of progress. On scaled time it would not have started.
  Tweens::To([&] { return delayed; }, [&](float v) { delayed = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .SetDelay(0.5f);
  for (int i = 0; i < 3; ++i) tweens.Update(0, kFrame);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(real, 0.75f);
  EXPECT_FLOAT_EQ(delayed, 0.25f);  // started once its 0.5 s had passed
}

TEST_F(ValueTweenTest, DelayedCallsRunOnRealTimeByDefault) {
  int real = 0, scaled = 0;
  Tweens::DelayedCall(1, [&] { ++real; });
  Tweens::DelayedCall(1, [&] { ++scaled; }, false);
  for (int i = 0; i < 3; ++i) tweens.Update(0, kFrame);
  EXPECT_EQ(real, 0);
  tweens.Update(0, kFrame);
  EXPECT_EQ(real, 1);
  // Two more seconds of real time show that the call does not repeat, and that the scaled one is
  // still waiting.
  for (int i = 0; i < 8; ++i) tweens.Update(0, kFrame);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
}

TEST_F(ValueTweenTest, ATweenMadeInsideACallbackFirstUpdatesNextFrame) {
  float other = 0;
  // The outer tween has no duration, so its callback creates the inner one in the middle of the
  // first update. Had that update picked it up as well, it would read 0.25 a frame early.
  Tween(1, 0).OnComplete([&] {
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear);
  });
  Frames(1);
  EXPECT_FLOAT_EQ(other, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(other, 0.25f);
}

TEST_F(ValueTweenTest, PausePlayAndRestart) {
  TweenHandle h = Tween(1, 1).SetEase(Ease::Linear);
  Frames(2);
  h.Pause();
  EXPECT_FALSE(h.IsPlaying());
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.5f);
  h.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(value, 0.75f);

  // Back to the start value read at the first update, not a new one.
  value = 42;
  h.Restart();
  EXPECT_FLOAT_EQ(value, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(ValueTweenTest, RestartAfterCompletionWhenNotRemoved) {
  int completions = 0;
  TweenHandle h = Tween(1, 0.5f).SetAutoKill(false).OnComplete([&] { ++completions; });
  // Twice the duration: the extra frames would show up in the final count if a finished tween
  // completed again.
  Frames(4);
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(h.IsPlaying());
  h.Restart();
  EXPECT_FLOAT_EQ(value, 0);
  Frames(2);
  EXPECT_EQ(completions, 2);
}

TEST_F(ValueTweenTest, KillWithOrWithoutCompleting) {
  struct Case {
    int loops;
    bool complete;
    float expectedValue;
    int expectedCompletions;
  };
  const Case cases[] = {
      {1, false, 0.5f, 0},  // stops where it is, quietly
      {1, true, 1, 1},      // jumps to its end and reports it
      {3, true, 1, 1},      // through its remaining loops
      {-1, true, 0.5f, 0},  // endless: simply stopped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loops " << c.loops << " complete " << c.complete);
    // The cases share the fixture's value, and each tween reads its start from it, so it has to be
    // back at 0.
    value = 0;
    int completions = 0;
    TweenHandle h = Tween(1, 1).SetEase(Ease::Linear).SetLoops(c.loops).OnComplete([&] { ++completions; });
    Frames(2);
    h.Kill(c.complete);
    EXPECT_FALSE(h.IsActive());
    // Two more seconds would move the value or raise the count if the killed tween were still
    // being updated.
    Frames(8);
    EXPECT_FLOAT_EQ(value, c.expectedValue);
    EXPECT_EQ(completions, c.expectedCompletions);
  }
}

TEST_F(ValueTweenTest, KillByIdAndKillAllSparingIds) {
  constexpr int kShell = 7;
  TweenHandle shell = Tween(1, 1).SetId(kShell);
  TweenHandle plain = Tween(1, 1);
  TweenHandle other = Tween(1, 1).SetId(3);
  TweenHandle delayed = Tweens::DelayedCall(1, [] {});
  EXPECT_EQ(tweens.ActiveCount(), 4);
  // The count covers the tween without an id, the one with id 3 and the delayed call; the spared
  // one is left out.
  EXPECT_EQ(Tweens::KillAll(false, {kShell}), 3);
  EXPECT_TRUE(shell.IsActive());
  EXPECT_FALSE(plain.IsActive() || other.IsActive() || delayed.IsActive());

  int completions = 0;
  // A callback may still be attached to a running tween, and the completing kill below must run
  // it.
  shell.OnComplete([&] { ++completions; });
  EXPECT_EQ(Tweens::KillById(kShell, true), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(ValueTweenTest, KillCompletingADelayedCallRunsIt) {
  int calls = 0;
  TweenHandle h = Tweens::DelayedCall(5, [&] { ++calls; });
  Frames(1);
  h.Kill(true);
  EXPECT_EQ(calls, 1);
  // Ten more seconds pass the original 5 s mark, where a call that was still scheduled would run a
  // second time.
  Frames(40);
  EXPECT_EQ(calls, 1);
}

TEST_F(ValueTweenTest, KillAllFromInsideACallbackIsSafe) {
  int completions = 0, calls = 0;
  TweenHandle a = Tween(1, 1).OnComplete([&] { ++completions; });
  // Created between the two tweens, so the manager's list is emptied while an update is under way,
  // with an entry on either side of the running one. At 0.5 s neither tween has reached its end,
  // hence no completions.
  Tweens::DelayedCall(0.5f, [&] {
    ++calls;
    Tweens::KillAll();
  });
  TweenHandle b = Tween(1, 1);
  Frames(8);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(a.IsActive() || b.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(ValueTweenTest, CompletingKillAllReentrantFromOnCompleteFinishesEachOnce) {
  int first = 0, second = 0;
  Tween(1, 1).OnComplete([&] {
    ++first;
    // Runs while the outer KillAll(true) is finishing this same tween. The nested call must not
    // complete it again, or the callback would recurse without end, and whichever call reaches the
    // second tween must be the one that finishes it.
    Tweens::KillAll(true);
  });
  Tween(1, 1).OnComplete([&] { ++second; });
  Frames(1);
  Tweens::KillAll(true);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(ValueTweenTest, AHandleOutlivesItsTweenSafely) {
  TweenHandle old = Tween(1, 0.25f);
  Frames(1);
  EXPECT_FALSE(old.IsActive());
  float other = 0;
  TweenHandle fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear);
  EXPECT_EQ(fresh.Slot(), old.Slot()) << "the slot is reused";
  // The old handle names the same slot as the new tween, so these three calls must recognise that
  // their own tween is gone. Otherwise the new one would be stopped, paused or given a duration of
  // 5.
  old.Kill();
  old.Pause();
  old.SetLoops(5);
  Frames(1);
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_FLOAT_EQ(fresh.Duration(true), 1);
  EXPECT_FLOAT_EQ(other, 0.25f);
  EXPECT_FALSE(TweenHandle().IsActive());
  TweenHandle().Kill(true);  // an empty handle does nothing
}

TEST_F(ValueTweenTest, VectorAndColourForms) {
  Vector2 v2(0);
  Vector3 v3(1, 1, 1);
  Vector4 colour(1, 1, 1, 1);
  Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, 4), 1).SetEase(Ease::Linear);
  Tweens::To([&] { return v3; }, [&](const Vector3& v) { v3 = v; }, Vector3(3, 1, -1), 1).SetEase(Ease::Linear);
  Tweens::To([&] { return colour; }, [&](const Vector4& c) { colour = c; }, Vector4(1, 1, 1, 0), 1)
      .SetEase(Ease::Linear);
  Frames(2);
  // Exact comparison works because halfway values such as (1 + -1) / 2 = 0 have no rounding error.
  EXPECT_EQ(v2, Vector2(1, 2));
  EXPECT_EQ(v3, Vector3(2, 1, 0));
  EXPECT_EQ(colour, Vector4(1, 1, 1, 0.5f));
}

TEST_F(ValueTweenTest, ValueRunsFromGivenNumbers) {
  std::vector<float> seen;
  Tweens::Value(0, 1, 1, [&](float v) { seen.push_back(v); });  // default ease
  Frames(4);
  // One call per frame and none at creation: OutQuad at quarters gives 0.4375, 0.75, 0.9375 and 1.
  EXPECT_EQ(seen, (std::vector<float>{0.4375f, 0.75f, 0.9375f, 1}));
}

TEST_F(ValueTweenTest, CallbacksTooBigForInlineStorageStillWork) {
  std::array<float, 32> big{};
  big[31] = 7;
  float seen = 0;
  // The array is captured by value, which makes the callable at least 128 bytes.
  Tween(1, 0.25f).OnComplete([big, &seen] { seen = big[31]; });
  TweenCallback moved = [big, &seen] { seen += big[31]; };
  TweenCallback other = std::move(moved);
  EXPECT_FALSE(moved);
  Frames(1);
  // Has to come after the frame: the tween's callback assigns 7 and this one adds 7. The other way
  // round the result would be 7.
  other();
  EXPECT_FLOAT_EQ(seen, 14);
}

TEST_F(ValueTweenTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  int later = 0;
  Tween(1, 0).OnComplete([] { throw std::runtime_error("boom"); });
  // Made after the throwing tween and due in the same frame, so it runs only if the exception is
  // caught for each callback and not around the whole update.
  Tweens::DelayedCall(0, [&] { ++later; });
  Frames(1);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace engine
