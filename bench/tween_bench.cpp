// Update cost of running tweens, per tween per frame, for 1,000 / 10,000 / 100,000 local moves of
// game objects and value tweens of plain floats; and the same workload through Tweeny in this
// binary, as a reference. Ours do more per tween: each has an id, a target checked for liveness
// every frame (value tweens: an owner object; the "Untied" run leaves it out), a per-loop callback
// and endless back-and-forth loops; the Tweeny ones only step (Tweeny has no loops, so they turn
// round by hand at each end).
//
// Counters: per_tween is the time of one frame's update divided by the tween count;
// allocs_per_frame counts heap allocations during the timed frames (it should read 0).
// The churn benchmark makes, runs and kills tweens with small callbacks every frame, to show that
// making them is allocation-free too once the pools are warm.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

/// Runs `frame` per benchmark iteration and reports the per-tween time and the allocations.
template <class Frame>
void Measure(benchmark::State& state, int tweens, Frame&& frame) {
  for (int i = 0; i < 120; ++i) frame();  // warm: every tween has started and turned round
  const size_t before = gAllocations.load();
  for (auto _ : state) frame();
  const double allocations = static_cast<double>(gAllocations.load() - before);
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(tweens),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * tweens);
}

std::vector<Transform*> MakeObjects(int count) {
  std::vector<Transform*> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(GameObject::Create("moved")->transform());
  return out;
}

Vector3 EndOf(int i) { return Vector3(static_cast<float>(i % 17), 1.0f, -2.0f); }

// ---------------------------------------------------------------------------------------------
// Ours

void BM_OursLocalMove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  std::vector<Transform*> objects = MakeObjects(n);
  long loops = 0;
  for (int i = 0; i < n; ++i)
    Tweens::LocalMove(objects[static_cast<size_t>(i)], EndOf(i), 1.0f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetId(1 + i % 4)
        .OnStepComplete([&loops] { ++loops; });
  TweenManager& tweens = world.Tweens();
  Measure(state, n, [&] { tweens.Update(kFrame, kFrame); });
  benchmark::DoNotOptimize(loops);
}

void ValueTweens(benchmark::State& state, bool tied) {
  const int n = static_cast<int>(state.range(0));
  World world;
  GameObject* owner = GameObject::Create("owner");
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  long loops = 0;
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7), 1.0f)
        .SetTarget(tied ? owner : nullptr)
        .SetLoops(-1, LoopType::Yoyo)
        .SetId(1 + i % 4)
        .OnStepComplete([&loops] { ++loops; });
  }
  TweenManager& tweens = world.Tweens();
  Measure(state, n, [&] { tweens.Update(kFrame, kFrame); });
  benchmark::DoNotOptimize(values.data());
}

void BM_OursValue(benchmark::State& state) { ValueTweens(state, true); }
// The same without a target: what the per-frame liveness check of the target costs.
void BM_OursValueUntied(benchmark::State& state) { ValueTweens(state, false); }

// Every frame: 1,000 fades and delayed calls made with small callbacks, a frame, then all killed.
void BM_OursChurn(benchmark::State& state) {
  constexpr int kPerFrame = 1000;
  World world;
  GameObject* owner = GameObject::Create("owner");
  float alpha = 0;
  int calls = 0;
  TweenManager& tweens = world.Tweens();
  Measure(state, kPerFrame, [&] {
    for (int i = 0; i < kPerFrame / 2; ++i) {
      Tweens::To([&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 1.0f, 0.5f)
          .SetTarget(owner)
          .OnComplete([&calls] { ++calls; });
      Tweens::DelayedCall(0.5f, [&calls] { ++calls; });
    }
    tweens.Update(kFrame, kFrame);
    tweens.KillAll(false);
    tweens.Update(kFrame, kFrame);
  });
  benchmark::DoNotOptimize(calls);
}

// ---------------------------------------------------------------------------------------------
// Tweeny

/// Plays a Tweeny tween back and forth: it has no loops of its own.
template <class Tween>
void StepBackAndForth(Tween& tween, float progressPerFrame) {
  tween.step(progressPerFrame);
  const float p = tween.progress();
  if (p >= 1.0f)
    tween.backward();
  else if (p <= 0.0f)
    tween.forward();
}

void BM_TweenyLocalMove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  std::vector<Transform*> objects = MakeObjects(n);
  using Move = tweeny::tween<float, float, float>;
  std::vector<Move> moves;
  moves.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Transform* t = objects[static_cast<size_t>(i)];
    const Vector3 end = EndOf(i);
    moves.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                        .to(end.x, end.y, end.z)
                        .during(1000)
                        .via(tweeny::easing::quadraticOut)
                        .onStep([t](float x, float y, float z) {
                          t->SetLocalPosition(Vector3(x, y, z));
                          return false;
                        }));
  }
  Measure(state, n, [&] {
    for (Move& m : moves) StepBackAndForth(m, kFrame);
  });
}

void BM_TweenyValue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  using Value = tweeny::tween<float>;
  std::vector<Value> tweens;
  tweens.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    tweens.push_back(tweeny::from(0.0f)
                         .to(1.0f + static_cast<float>(i % 7))
                         .during(1000)
                         .via(tweeny::easing::quadraticOut)
                         .onStep([v](float x) {
                           *v = x;
                           return false;
                         }));
  }
  Measure(state, n, [&] {
    for (Value& t : tweens) StepBackAndForth(t, kFrame);
  });
  benchmark::DoNotOptimize(values.data());
}

}  // namespace

BENCHMARK(BM_OursLocalMove)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TweenyLocalMove)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_OursValue)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_OursValueUntied)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TweenyValue)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_OursChurn);

BENCHMARK_MAIN();
