// Per-frame cost of travelling a level track: evaluating the track at 1,000 places, and 1,000
// followers moving along it through the world's frame (the runner and spawners of a level are a
// handful; a thousand shows the per-follower cost and that it does not grow with the track).
//
// Counters: per_item is the time of one frame's work divided by the number of evaluations or
// followers; allocs_per_frame counts heap allocations during the timed frames (it should read 0).
// The argument is the number of track points (the length table grows with it, the binary search
// only by its logarithm).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineFollower.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr int kItems = 1000;
constexpr double kFrame = 1.0 / 60.0;

/// A level-like track of `points` points: forward along z in 10-unit steps, swinging side to side.
SplineComputer* MakeTrack(int points) {
  std::vector<Vector3> p;
  for (int i = 0; i < points; ++i)
    p.push_back({6.0f * std::sin(0.7f * static_cast<float>(i)), 0.5f * std::sin(0.3f * static_cast<float>(i)),
                 10.0f * static_cast<float>(i)});
  auto* track = GameObject::Create("track")->AddComponent<SplineComputer>();
  track->SetPoints(p);
  track->Length();  // builds the tables outside the timed part
  return track;
}

void Report(benchmark::State& state, size_t allocationsBefore) {
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(kItems),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kItems);
}

/// 1,000 evaluations (position, forward, up, size) at places spread over the track, moving on a
/// little every frame as followers would.
void BM_Evaluate(benchmark::State& state) {
  Runtime world;
  SplineComputer* track = MakeTrack(static_cast<int>(state.range(0)));
  SplineSample sample;
  double offset = 0;
  const size_t before = gAllocations.load();
  for (auto _ : state) {
    offset += 0.001;
    if (offset >= 1) offset -= 1;
    for (int i = 0; i < kItems; ++i) {
      double percent = offset + static_cast<double>(i) / kItems;
      if (percent >= 1) percent -= 1;
      track->Evaluate(percent, sample);
      benchmark::DoNotOptimize(sample);
    }
  }
  Report(state, before);
}
BENCHMARK(BM_Evaluate)->Arg(20)->Arg(200)->Arg(2000);

/// 1,000 followers looping over the track at the game's speeds, one world frame per iteration
/// (the frame's own fixed cost is included; the track holds no other behaviour).
void BM_FollowerFrame(benchmark::State& state) {
  Runtime world;
  SplineComputer* track = MakeTrack(static_cast<int>(state.range(0)));
  const float speeds[] = {4, 7, 8, 14};
  for (int i = 0; i < kItems; ++i) {
    auto* f = GameObject::Create("runner")->AddComponent<SplineFollower>();
    f->wrapMode = SplineWrapMode::Loop;
    f->speed = speeds[i % 4];
    f->SetSpline(track);
    f->SetPercent(static_cast<double>(i) / kItems);
  }
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);  // warm: every follower has started
  const size_t before = gAllocations.load();
  for (auto _ : state) world.Frame(kFrame);
  Report(state, before);
}
BENCHMARK(BM_FollowerFrame)->Arg(20)->Arg(200)->Arg(2000);

/// The same followers as children of a moved parent (the runner under the gameplay object), so
/// each pose write also goes through the parent's inverse.
void BM_FollowerFrameParented(benchmark::State& state) {
  Runtime world;
  SplineComputer* track = MakeTrack(static_cast<int>(state.range(0)));
  Transform* gameplay = GameObject::Create("gameplay")->transform();
  gameplay->SetPosition({0, 0, 5});
  for (int i = 0; i < kItems; ++i) {
    auto* f = GameObject::Create("runner", gameplay)->AddComponent<SplineFollower>();
    f->wrapMode = SplineWrapMode::Loop;
    f->speed = 8;
    f->SetSpline(track);
    f->SetPercent(static_cast<double>(i) / kItems);
  }
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  const size_t before = gAllocations.load();
  for (auto _ : state) world.Frame(kFrame);
  Report(state, before);
}
BENCHMARK(BM_FollowerFrameParented)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
