// A shipped level played headless by the steering bot, start to goal: simulated seconds per real
// second (whole runs, boot included; and the frames alone), and heap allocations per frame once
// the run has warmed up (the last 600 frames).
// Threads: the same level on N threads at once, one run each, to show how runs scale.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "app/sim/AllocationCounter.h"
#include "app/sim/SimRun.h"
#include "content/Content.h"

namespace {

size_t ThreadCount() { return tAllocations; }

app::sim::SimSetup Walls() {
  app::sim::SimSetup s;
  s.level = 4;  // Run_Walls: walls, arrows, recruits and money on a hilly track
  s.frames = 60 * 120;
  return s;
}

void LevelToGoal(benchmark::State& state) {
  content::RegisterAll();
  app::sim::SetAllocationCounter(&ThreadCount);
  double simulated = 0, allocations = 0, frames = 0, frameSeconds = 0;
  for (auto _ : state) {
    const app::sim::RunFigures f = app::sim::RunSim(Walls());
    simulated += f.seconds;
    frames += static_cast<double>(f.frames);
    frameSeconds += f.realSeconds;
    if (f.allocationsLast600) allocations = static_cast<double>(*f.allocationsLast600) / 600.0;
    if (f.outcome != app::sim::RunFigures::Outcome::GoalReached) state.SkipWithError("the bot did not reach the goal");
  }
  state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame_warm"] = allocations;
  // Without the boot and the level's set-up: the frames alone.
  state.counters["frames_x_real_time"] = frameSeconds > 0 ? frames / 60.0 / frameSeconds : 0;
}
BENCHMARK(LevelToGoal)->Unit(benchmark::kMillisecond)->UseRealTime();

// J runs at once, one per thread: throughput in simulated seconds per real second.
void LevelJobs(benchmark::State& state) {
  content::RegisterAll();
  const int jobs = static_cast<int>(state.range(0));
  double simulated = 0, runSeconds = 0, slowestSeconds = 0;
  for (auto _ : state) {
    std::vector<double> seconds(static_cast<size_t>(jobs)), took(static_cast<size_t>(jobs));
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
      threads.emplace_back([&seconds, &took, j] {
        app::sim::SimSetup s = Walls();
        s.seed = static_cast<uint32_t>(j + 1);
        const auto start = std::chrono::steady_clock::now();
        seconds[static_cast<size_t>(j)] = app::sim::RunSim(s).seconds;
        took[static_cast<size_t>(j)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      });
    for (auto& t : threads) t.join();
    for (double s : seconds) simulated += s;
    for (double t : took) runSeconds += t / jobs;
    slowestSeconds += *std::max_element(took.begin(), took.end());
  }
  state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  // A run's own time, whole (boot included), on average and the slowest of each round: what the
  // round takes beyond the slowest run is starting and joining the threads; the slowest beyond
  // the average is how unevenly the runs fared.
  state.counters["run_ms"] = benchmark::Counter(runSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["slowest_run_ms"] = benchmark::Counter(slowestSeconds * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LevelJobs)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
