// Cost of one physics step with many moving kinematic trigger bodies (bullets) among static
// colliders (enemies, gates, boxes) along a track 10 wide and 200 long: the bullets fly forward
// and wrap round, so contacts keep starting, staying and ending. Every static carries a behaviour
// that counts its messages, as the game's receivers do.
//
// Counters: per_step is the time of one step (the bullets' moves by game code are outside it);
// allocs_per_step counts heap allocations during the timed steps (it should read 0);
// messages_per_step is the number of trigger messages delivered. The run without statics shows
// the cost of the bodies alone (gathering, sorting, sweeping).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kTrackLength = 200;

long gMessages = 0;

struct Receiver : Behaviour {
  void OnTriggerEnter(Collider*) override { ++gMessages; }
  void OnTriggerStay(Collider*) override { ++gMessages; }
  void OnTriggerExit(Collider*) override { ++gMessages; }
};

struct Bullet {
  Transform* transform;
  Vector3 position;
  float speed;
};

void BM_PhysicsStep(benchmark::State& state) {
  const int bullets = static_cast<int>(state.range(0));
  const int statics = static_cast<int>(state.range(1));
  Runtime world;
  Random::Seed(7);
  for (int i = 0; i < statics; ++i) {
    GameObject* go = GameObject::Create("static");
    go->transform()->SetPosition({Random::Range(-5.0f, 5.0f), 0, Random::Range(0.0f, kTrackLength)});
    go->AddComponent<BoxCollider>()->size = {1.5f, 2, 1.5f};
    go->AddComponent<Receiver>();
  }
  std::vector<Bullet> flying;
  flying.reserve(static_cast<size_t>(bullets));
  for (int i = 0; i < bullets; ++i) {
    GameObject* go = GameObject::Create("bullet");
    const Vector3 p{Random::Range(-5.0f, 5.0f), Random::Range(-0.5f, 0.5f), Random::Range(0.0f, kTrackLength)};
    go->transform()->SetPosition(p);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = 0.15f;
    c->isTrigger = true;
    go->AddComponent<Rigidbody>()->isKinematic = true;
    flying.push_back({go->transform(), p, Random::Range(20.0f, 40.0f)});
  }
  auto move = [&flying] {
    for (Bullet& b : flying) {
      b.position.z += b.speed * kStep;
      if (b.position.z > kTrackLength) b.position.z -= kTrackLength;
      b.transform->SetPosition(b.position);
    }
  };
  for (int i = 0; i < 600; ++i) {  // warm: every bullet has flown the whole track once
    move();
    Physics::Simulate(kStep);
  }
  gMessages = 0;
  const size_t before = gAllocations.load();
  for (auto _ : state) {
    state.PauseTiming();
    move();
    state.ResumeTiming();
    Physics::Simulate(kStep);
  }
  const double allocations = static_cast<double>(gAllocations.load() - before);
  state.counters["per_step"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_step"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  state.counters["messages_per_step"] = benchmark::Counter(static_cast<double>(gMessages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Args({2000, 200})->Args({500, 50})->Args({8000, 800})->Args({2000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
