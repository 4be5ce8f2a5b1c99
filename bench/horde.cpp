// A crowd of runners, two ways, at 500, 5,000 and 20,000 runners: baked (one animated model whose
// pose is baked into one mesh that every runner draws instanced) beside per-runner (each runner
// its own animated eight-part model, every part its own renderer), both in the same run. Every
// runner moves straight ahead (one mover on the crowd's root moves them all) and carries a trigger
// volume on the crowd layer, which does not meet itself; with no body on a layer that meets it,
// the contact step leaves the crowd out.
//
// The timed part of a frame is the world's frame (runner updates, the physics step with the
// runners' triggers, animators, the bake in LateUpdate) plus the renderer's gather (culling,
// grouping, instance data); the GPU submit is measured beside it but not in the time, and the
// GPU is waited for outside both. The frame is drawn offscreen (EGL, software rasteriser), its
// rasteriser kept on the calling thread (LP_NUM_THREADS=0 unless set) so that its worker threads
// do not compete with the timed single-core work, as a real GPU would not.
// Counters, per frame: frame_us (the world's frame), gather_us (renderer CPU work), submit_us
// (OpenGL calls; with the software rasteriser they include its vertex work, so they say little
// about a real GPU), draw_calls and instances of the last frame, allocs_per_frame (heap
// allocations on this thread during the timed frames and their draw; 0 once warm).
// BM_PoseBake is the bake of the runner model alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/crowddemo/Crowd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PoseBaker.h"
#include "engine/render/Renderer.h"

#include "bench/support/BenchContext.h"
#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr int kWidth = 540, kHeight = 960;

OffscreenContext& Context() {
  setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
  return bench::OffscreenContextFor("horde", kWidth, kHeight);
}

/// A camera high behind a crowd of `count` runners, 30 units wide and as deep as keeps the same
/// density (0.1 runners per square unit) at every size.
struct CrowdScene {
  engine::Runtime world;
  PoseBaker* baker = nullptr;

  CrowdScene(int count, bool baked) {
    world.GetInput().SetScreenSize(kWidth, kHeight);
    Random::Seed(7);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 40, -30});
    cam->transform()->LookAt({0, 0, 40});
    cam->AddComponent<Camera>();
    content::CrowdOptions o;
    o.count = count;
    o.baked = baked;
    o.halfWidth = 15;
    o.depth = static_cast<float>(count) / 3.0f;
    o.speed = 6;
    o.speedSpread = 1;
    o.loopLength = o.depth;
    o.tints = {{1, 0.6f, 0.6f, 1}, {0.6f, 0.8f, 1, 1}, {1, 0.9f, 0.5f, 1}};
    baker = content::BuildCrowd(GameObject::Create("Crowd")->transform(), content::RunnerKit::Make(), o);
  }
};

void BM_Crowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool baked = state.range(1) != 0;
  OffscreenContext& ctx = Context();
  ctx.Bind();
  Renderer renderer;
  CrowdScene scene(count, baked);
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 10; ++i) {  // warm: objects started, GPU copies made, scratch buffers grown
    scene.world.Frame(1.0 / 60);
    renderer.Render(kWidth, kHeight);
  }
  glFinish();
  size_t allocations = 0;
  double frame = 0, gather = 0, submit = 0;
  for (auto _ : state) {
    const size_t before = tAllocations;
    const auto t0 = Clock::now();
    scene.world.Frame(1.0 / 60);
    const auto t1 = Clock::now();
    renderer.Render(kWidth, kHeight);
    allocations += tAllocations - before;
    const double frameUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
    frame += frameUs;
    gather += renderer.Stats().buildMicros;
    submit += renderer.Stats().submitMicros;
    glFinish();
    state.SetIterationTime((frameUs + renderer.Stats().buildMicros) * 1e-6);
  }
  const RenderStats& s = renderer.Stats();
  auto perFrame = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
  state.counters["frame_us"] = perFrame(frame);
  state.counters["gather_us"] = perFrame(gather);
  state.counters["submit_us"] = perFrame(submit);
  state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations));
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.meshInstances;
}
BENCHMARK(BM_Crowd)
    ->ArgNames({"runners", "baked"})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

/// The bake alone: the runner model's eight parts written into the shared mesh.
void BM_PoseBake(benchmark::State& state) {
  engine::Runtime world;
  auto* baker = GameObject::Create("Baker")->AddComponent<PoseBaker>();
  baker->model = content::CreateRunnerModel(nullptr, content::RunnerKit::Make())->transform();
  baker->Bake();
  const size_t before = tAllocations;
  for (auto _ : state) {
    baker->Bake();
    benchmark::DoNotOptimize(baker->SharedMesh()->vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(baker->SharedMesh()->vertices.size());
  state.counters["allocs_per_bake"] =
      benchmark::Counter(static_cast<double>(tAllocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoseBake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
