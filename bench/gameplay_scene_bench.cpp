// The gameplay scene as shipped, one run level in play: the squad's rigs animating, members
// firing themed bullets with trails, the follower, the cameras and the level's pieces, through
// the world's whole frame (no drawing). Five seconds of the straight level are timed, from 1 s
// after the start, once the pools have grown; the squad is still on the run then.
//
// Counters: allocs_per_frame counts heap allocations during the timed frames; members is the
// squad's size when the timing ends. Measured today (RelWithDebInfo, a busy machine): about
// 200 µs a frame and 4.6 allocations a frame, about the rate of bullets taken and returned; the
// squad firing benchmark finds one allocation per bullet activation in the engine. Not traced
// further here.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "content/Content.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Application.h"
#include "game/level/Gameplay.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/shell/Singleton.h"

#include "bench/support/CountingAllocator.h"

namespace {

void BM_GameplaySceneFrame(benchmark::State& state) {
  content::RegisterAll();
  const auto dir = std::filesystem::temp_directory_path() / ("kelvana-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  auto world = std::make_unique<engine::Runtime>();
  world->LoadSceneImmediate("Gameplay");
  Kelvana::Gameplay* gameplay = Kelvana::Gameplay::Instance();
  gameplay->isTest = true;
  gameplay->levelTest = "Run_Straight";
  for (int i = 0; i < 5; ++i) world->Frame(1.0 / 60);
  gameplay->Play();
  for (int i = 0; i < 60; ++i) world->Frame(1.0 / 60);

  const size_t before = gAllocations.load();
  for (auto _ : state) world->Frame(1.0 / 60);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["members"] = static_cast<double>(gameplay->playerController->childController->listChar2048s.size());
  world.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameplaySceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
