// Sequences: where Append, Join, Insert and the intervals place things, when callbacks fire, when
// a tween inside reads its start value, and how restarting and back-and-forth loops replay the
// timeline.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Builds timelines through the Tweens facade and steps a TweenManager by hand, so time moves by
// exactly what each test passes to Update. The tweens write into local floats through setters, and
// callbacks append their names to a shared list whose order the tests compare. A sequence has to
// be filled before the first update, because once it plays it refuses further items.
constexpr float kFrame = 0.25f;

class SequenceTest : public ::testing::Test {
 protected:
  // Constructing the manager makes it the current one, which is how the facade calls in the tests
  // reach it.
  TweenManager tweens;
  std::vector<std::string> calls;

  /// A linear tween of `v` to `end`.
  static TweenHandle Linear(float& v, float end, float duration) {
    // The lambdas hold `v` by reference, so the float must outlive the tween's updates. The ease
    // is set because the default is OutQuad; linear makes the value equal the share of time
    // played.
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
  }
  TweenCallback Note(std::string what) {
    // `what` is copied into the callback, which runs long after this call has returned.
    return [this, what] { calls.push_back(what); };
  }
  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) tweens.Update(dt, dt);
  }
};

TEST_F(SequenceTest, PlacesItemsOnTheTimeline) {
  float a = 0, b = 0, c = 0, d = 0;
  SequenceHandle s = Tweens::Sequence();
  s.Append(Linear(a, 1, 1))       // [0, 1]
      .Join(Linear(b, 1, 1))      // [0, 1]
      .AppendInterval(1)          // to 2
      .Append(Linear(c, 1, 1))    // [2, 3]
      .Insert(0.5f, Linear(d, 1, 1))  // [0.5, 1.5]
      .PrependInterval(1);        // everything one second later
  // With the prepended second, a and b play over [1, 2], d over [1.5, 2.5] and c over [3, 4]. Join
  // and Insert overlap other items here and add no length.
  EXPECT_FLOAT_EQ(s.Duration(), 4);

  Frames(6);  // 1.5 s
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(d, 0);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(4);  // 2.5 s
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(d, 1);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(2);  // 3 s
  EXPECT_FLOAT_EQ(c, 0);
  Frames(2);  // 3.5 s
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_TRUE(s.IsActive());
  Frames(2);
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ADelayOnATweenShiftsItAndJoinUsesTheLastItemsStart) {
  float a = 0, b = 0;
  SequenceHandle s = Tweens::Sequence();
  // The appended tween is placed at 0.5 and its delay moves its start to 1. Join takes that
  // delayed start, so b also plays over [1, 2] and the total is 2.
  s.AppendInterval(0.5f).Append(Linear(a, 1, 1).SetDelay(0.5f)).Join(Linear(b, 1, 1));
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  Frames(6);  // 1.5 s: both started at 1 s
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, CallbacksFireOnceWhenTheirTimeIsReached) {
  SequenceHandle s = Tweens::Sequence();
  s.InsertCallback(0, Note("at 0")).InsertCallback(0.5f, Note("at 0.5")).AppendInterval(1).AppendCallback(
      Note("at end"));
  s.OnComplete(Note("complete"));
  tweens.Update(0, 0);  // a callback at 0 fires on the first update, even one of no time
  EXPECT_EQ(calls, (std::vector<std::string>{"at 0"}));
  Frames(1);
  EXPECT_EQ(calls.size(), 1u);
  Frames(1);  // exactly 0.5
  EXPECT_EQ(calls.back(), "at 0.5");
  // Runs well past the end at 1 s: nothing repeats, and the callback placed at the end comes
  // before completion.
  Frames(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"at 0", "at 0.5", "at end", "complete"}));
}

TEST_F(SequenceTest, ATweenInsideReadsItsStartWhenTheTimelineReachesIt) {
  // Out to 1.5 and back to 1, one after the other, on the same value.
  float scale = 1;
  SequenceHandle s = Tweens::Sequence();
  s.Append(Tweens::To([&] { return scale; }, [&](float v) { scale = v; }, 1.5f, 1));
  // Had this tween read its start when it was made, it would have found 1, its own end value, and
  // the way back would be lost.
  s.Append(Tweens::To([&] { return scale; }, [&](float v) { scale = v; }, 1.0f, 1));
  s.OnComplete(Note("done"));
  Frames(4);
  EXPECT_FLOAT_EQ(scale, 1.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(scale, 1.5f - 0.5f * 0.75f);  // OutQuad halfway from 1.5 to 1
  Frames(2);
  EXPECT_FLOAT_EQ(scale, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, RestartLoopsRewindTheTimeline) {
  float x = 0;
  int steps = 0;
  SequenceHandle s = Tweens::Sequence();
  s.Append(Linear(x, 1, 1)).InsertCallback(0, Note("start")).SetLoops(2).OnStepComplete([&] { ++steps; });
  Frames(3);
  EXPECT_FLOAT_EQ(x, 0.75f);
  Frames(2);  // 1.25 s: second loop, replayed from the remembered start
  // The second loop runs from 0 again. Reading the start anew would find the 1 left by the first
  // loop, and x would not move.
  EXPECT_FLOAT_EQ(x, 0.25f);
  Frames(3);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "start"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwardsOnOddLoops) {
  // A door: wait 1 s, turn to 90 over 1 s, hold 2 s, then all of it backwards, without end.
  float angle = 0;
  SequenceHandle s = Tweens::Sequence();
  // One leg lasts 4 s, so odd loops run from 4 to 8 s. At 6.5 s the timeline stands at 8 - 6.5 =
  // 1.5, halfway through the turn, hence 45.
  s.AppendInterval(1).Append(Linear(angle, 90, 1)).AppendInterval(2).SetLoops(-1, LoopType::Yoyo);
  struct Sample {
    float time;
    float angle;
  };
  const Sample samples[] = {{0.5f, 0},  {1.5f, 45}, {2.0f, 90}, {3.0f, 90}, {4.5f, 90},
                            {6.5f, 45}, {7.0f, 0},  {7.5f, 0},  {8.5f, 0},  {9.5f, 45}};
  float now = 0;
  for (const Sample& sample : samples) {
    // Sample times are multiples of the frame length, so the cast drops nothing.
    Frames(static_cast<int>((sample.time - now) / kFrame));
    now = sample.time;
    EXPECT_FLOAT_EQ(angle, sample.angle) << "at " << sample.time;
  }
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SequenceTest, YoyoCallbacksFireOnBothLegsInReverseOrderOnTheWayBack) {
  SequenceHandle s = Tweens::Sequence();
  // The way back passes 0.75 at 1.25 s and 0.25 at 1.75 s, so b comes before a.
  s.AppendInterval(1).InsertCallback(0.25f, Note("a")).InsertCallback(0.75f, Note("b"));
  s.SetLoops(2, LoopType::Yoyo);
  Frames(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b", "a"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequenceEaseWarpsItsTimeline) {
  float x = 0;
  // The ease bends the sequence's own time: a quarter of the way in, the timeline stands at
  // 0.4375, which the linear tween passes straight on. The sequence plays on although its handle
  // is dropped.
  Tweens::Sequence().Append(Linear(x, 1, 1)).SetEase(Ease::OutQuad);
  Frames(1);
  EXPECT_FLOAT_EQ(x, 0.4375f);
}

TEST_F(SequenceTest, KillCompletingRunsTheRestOfTheTimeline) {
  float x = 0;
  SequenceHandle s = Tweens::Sequence();
  s.Append(Linear(x, 1, 1)).AppendCallback(Note("end")).OnComplete(Note("complete"));
  Frames(1);
  // The remaining 0.75 s run inside this call, in timeline order, with no further update.
  s.Kill(true);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "complete"}));
}

TEST_F(SequenceTest, KillingASequenceStopsWhatItHolds) {
  float x = 0;
  TweenHandle inner = Linear(x, 1, 1);
  SequenceHandle s = Tweens::Sequence().Append(inner);
  Frames(1);
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
  Frames(4);
  // A plain kill leaves x where the single frame put it.
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, TheInsideTweensBelongToTheSequence) {
  float x = 0;
  TweenHandle inner = Linear(x, 1, 1);
  SequenceHandle s = Tweens::Sequence().Append(inner);
  inner.Pause();  // ignored: the sequence drives it
  Frames(2);
  EXPECT_FLOAT_EQ(x, 0.5f);
  // The sequence counts as one active tween; the one it holds is not counted.
  EXPECT_EQ(tweens.ActiveCount(), 1);
  s.Pause();
  Frames(2);
  EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
  float x = 0, y = 0;
  SequenceHandle inner = Tweens::Sequence();
  inner.Append(Linear(x, 1, 1)).AppendCallback(Note("inner end"));
  SequenceHandle outer = Tweens::Sequence();
  // The inner sequence is 1 s long and plays over [0.5, 1.5], so y follows over [1.5, 2.5].
  outer.AppendInterval(0.5f).Append(inner).Append(Linear(y, 1, 1)).OnComplete(Note("outer end"));
  Frames(4);  // 1 s
  EXPECT_FLOAT_EQ(x, 0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 0.5f);
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"inner end", "outer end"}));
}

TEST_F(SequenceTest, CannotChangeOnceItPlaysOrTakeARunningTween) {
  LogCapture log;
  float x = 0, y = 0;
  TweenHandle running = Linear(y, 1, 1);
  SequenceHandle s = Tweens::Sequence().Append(Linear(x, 1, 1));
  // This update sets both the sequence and the loose tween playing, which is what makes the calls
  // below be refused.
  Frames(1);
  s.Append(Linear(x, 5, 1)).AppendInterval(3);
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  EXPECT_TRUE(log.Contains("cannot change"));

  SequenceHandle other = Tweens::Sequence().Append(running);
  // The refused tween adds no length and goes on playing by itself.
  EXPECT_FLOAT_EQ(other.Duration(), 0);
  EXPECT_TRUE(running.IsPlaying());
  SequenceHandle self = Tweens::Sequence();
  // A sequence cannot hold itself; the call leaves it empty.
  self.Append(self);
  EXPECT_FLOAT_EQ(self.Duration(), 0);
}

}  // namespace
}  // namespace engine
