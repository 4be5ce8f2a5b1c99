// Warm-path costs of two per-frame services: taking from and giving back to the object pool
// (bullets and hit effects go through it many times a second), and 1,000 animators posing a
// two-part model through the world's frame, with a cross-fade and an event every cycle: all in
// step (a squad, whose members may share one pose) or each at its own point of the cycle.
//
// Counters: allocs_per_iteration counts heap allocations during the timed part; both should
// read 0 once warm. per_item is the time of one take-and-release, or of one animator's frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/runtime/Runtime.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr int kItems = 1000;

void Report(benchmark::State& state, size_t allocationsBefore) {
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_iteration"] = benchmark::Counter(
      static_cast<double>(gAllocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
}

/// 1,000 takes then 1,000 releases, as a burst of shots and their return.
void BM_PoolTakeRelease(benchmark::State& state) {
  Runtime world;
  ObjectPool<GameObject> pool([] { return GameObject::Create("bullet"); }, [](GameObject* g) { g->SetActive(true); },
                              [](GameObject* g) { g->SetActive(false); }, {}, /*collectionCheck=*/false);
  std::vector<GameObject*> taken(kItems);
  for (auto& g : taken) g = pool.Get();
  for (GameObject* g : taken) pool.Release(g);
  const size_t before = gAllocations.load();
  for (auto _ : state) {
    for (auto& g : taken) g = pool.Get();
    for (GameObject* g : taken) pool.Release(g);
  }
  Report(state, before);
}
BENCHMARK(BM_PoolTakeRelease);

struct Footsteps : Component, AnimationEventReceiver {
  int steps = 0;
  Footsteps() { AddAnimationEvent("Step", [this] { ++steps; }); }
};

/// 1,000 fighters bobbing and swinging a blade, switching state every half second; with
/// state.range(0) set, each at a frame of its own, so that no two are in step.
void BM_AnimatorsFrame(benchmark::State& state) {
  const bool staggered = state.range(0) != 0;
  Runtime world;
  AnimatorController c;
  AnimationClip run;
  run.Position("Body", 0, {0, 0, 0}).Position("Body", 0.25f, {0, 0.2f, 0}).Position("Body", 0.5f, {0, 0, 0});
  run.Event(0.25f, "Step");
  AnimationClip swing;
  swing.RotationEuler("Body/Blade", 0, {0, 0, 0}).RotationEuler("Body/Blade", 0.5f, {0, 90, 0});
  c.AddState("Run", run).AddState("Swing", swing);
  c.AddAnyStateTransition("Swing", "Swing", 0.1f).AddAnyStateTransition("Run", "Run", 0.1f);
  auto graph = std::make_shared<const AnimatorGraph>("Fighter", c);
  std::vector<Animator*> animators;
  for (int i = 0; i < kItems; ++i) {
    GameObject* go = GameObject::Create("fighter");
    Transform* body = GameObject::Create("Body", go->transform())->transform();
    GameObject::Create("Blade", body);
    go->AddComponent<Footsteps>();
    auto* a = go->AddComponent<Animator>();
    a->SetController(graph);
    animators.push_back(a);
  }
  int frame = 0;
  auto step = [&] {
    ++frame;
    for (int i = 0; i < kItems; ++i) {
      const int at = staggered ? frame + i : frame;
      if (at % 30 == 0) animators[static_cast<size_t>(i)]->SetTrigger(at % 60 == 0 ? "Run" : "Swing");
    }
    world.Frame(1.0 / 60);
  };
  for (int i = 0; i < 120; ++i) step();
  const size_t before = gAllocations.load();
  for (auto _ : state) step();
  Report(state, before);
}
BENCHMARK(BM_AnimatorsFrame)->ArgName("staggered")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
