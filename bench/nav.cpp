// Navigation on a finish deck strewn with obstacles: one path search (A* over the cells and the
// funnel pull), and frames of 200 agents that each plan again every frame toward a moving target
// and walk, as the fight's melee units do. allocs_per_* counts heap allocations in the timed
// part once warm; it should read 0.
//   FindPath/N      a 10 x 18 deck with N crates in rows: the cells grow with N;
//   Crowd/200       200 agents on the deck with 12 crates, one frame each iteration.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/nav/NavAgents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavPathfinder.h"
#include "engine/nav/WalkableArea.h"
#include "engine/runtime/Runtime.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

/// Crates of 1 x 1 in rows across the deck, `count` in all.
std::vector<NavRect> Crates(int count) {
  std::vector<NavRect> holes;
  for (int i = 0; i < count; ++i) {
    const float x = -3.0f + 2.0f * static_cast<float>(i % 4);
    const float z = 2.0f + 2.5f * static_cast<float>(i / 4);
    holes.push_back({{x - 0.5f, z - 0.5f}, {x + 0.5f, z + 0.5f}});
  }
  return holes;
}

const NavRect kDeck{{-5, -2}, {5, 16}};

void FindPath(benchmark::State& state) {
  WalkableArea area;
  const NavRect floor[] = {kDeck};
  area.Build(floor, Crates(static_cast<int>(state.range(0))), 0.3f);
  std::vector<std::pair<Vector2, Vector2>> trips;
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  for (int i = 0; i < 64; ++i) trips.push_back({{-5 + 10 * next(), -2 + 18 * next()}, {-5 + 10 * next(), -2 + 18 * next()}});
  NavPathfinder search;
  std::vector<Vector2> corners;
  for (const auto& t : trips) search.FindPath(area, t.first, t.second, corners);  // warm the buffers
  size_t i = 0;
  const size_t before = tAllocations;
  for (auto _ : state) {
    const auto& t = trips[i++ % trips.size()];
    benchmark::DoNotOptimize(search.FindPath(area, t.first, t.second, corners));
  }
  const size_t allocs = tAllocations - before;
  state.counters["allocs_per_path"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["cells"] = static_cast<double>(area.Cells().size());
}
BENCHMARK(FindPath)->Arg(0)->Arg(12)->Arg(28);

void Crowd(benchmark::State& state) {
  Runtime world;
  GameObject* ground = GameObject::Create("Deck");
  auto* surface = ground->AddComponent<NavMeshSurface>();
  surface->AddRect({0, 7}, {10, 18});
  for (const NavRect& c : Crates(12)) surface->AddHole((c.min + c.max) * 0.5f, c.max - c.min);
  surface->SetClearance(0.3f);
  std::vector<NavMeshAgent*> agents;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Agent");
    go->transform()->SetPosition({-4.5f + 0.45f * static_cast<float>(i % 20), 0, -1.5f + 0.4f * static_cast<float>(i / 20)});
    auto* a = go->AddComponent<NavMeshAgent>();
    a->radius = 0.2f;
    a->stoppingDistance = 0.5f;
    agents.push_back(a);
  }
  float t = 0;
  auto frame = [&] {
    t += 1.0f / 60;
    // Two targets pacing across the far end of the deck; half the crowd follows each.
    const Vector3 targets[2] = {{3 * std::sin(t), 0, 14}, {-3 * std::sin(t), 0, 12}};
    for (size_t k = 0; k < agents.size(); ++k) agents[k]->SetDestination(targets[k % 2]);
    world.Agents().Update(1.0f / 60);
  };
  for (int i = 0; i < 120; ++i) frame();  // warm: paths planned, buffers grown
  const size_t before = tAllocations;
  for (auto _ : state) frame();
  const size_t allocs = tAllocations - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(Crowd)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
