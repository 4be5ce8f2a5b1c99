// CPU time the renderer spends per frame, and its draw calls, for 5,000 objects that share one
// mesh and one material, and for 5,000 objects in 50 (mesh, material) groups; still and moving,
// and with a small HUD on top (finding the canvases means looking at every object). A UI of 200
// widgets (images and labels) is measured on its own.
//
// The frame is drawn offscreen (EGL, software rasteriser). The timed part is Renderer::Render;
// the GPU is waited for outside it. Counters: build_us is the renderer's own CPU work per frame
// (gathering, culling, grouping, building instance and vertex data); submit_us is the time spent
// in OpenGL calls, which with the software rasteriser includes its vertex shading (it runs on the
// calling thread), so it says little about a real GPU; draw_calls and instances of the last
// frame; allocs_per_frame counts heap allocations on this thread during the timed frames (it
// should read 0 once warm).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr int kWidth = 540, kHeight = 960;

OffscreenContext& Context() {
  static OffscreenContext* context = [] {
    std::string error;
    auto c = OffscreenContext::Create(kWidth, kHeight, 0, &error);
    if (!c) {
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
      std::exit(1);
    }
    return c.release();
  }();
  return *context;
}

/// A world with a camera looking down on a grid of `count` objects drawn from `meshes` ×
/// `materials` (assigned round-robin, so neighbours differ).
struct Scene {
  Runtime world;
  std::vector<Transform*> moving;

  Scene(int count, int meshes, int materials) {
    world.GetInput().SetScreenSize(kWidth, kHeight);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 60, -40});
    cam->transform()->LookAt({0, 0, 25});
    cam->AddComponent<Camera>();
    std::vector<MeshPtr> ms;
    for (int i = 0; i < meshes; ++i) ms.push_back(Mesh::Box({0.5f + 0.01f * static_cast<float>(i), 0.5f, 0.5f}));
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < materials; ++i)
      mats.push_back(Material::Create({0.2f + 0.6f * static_cast<float>(i) / static_cast<float>(materials), 0.5f, 0.8f, 1}));
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("Box");
      go->transform()->SetPosition({static_cast<float>(i % 100) * 0.6f - 30, 0, static_cast<float>(i / 100) * 1.0f});
      auto* r = go->AddComponent<MeshRenderer>();
      r->mesh = ms[static_cast<size_t>(i % meshes)];
      r->sharedMaterial = mats[static_cast<size_t>((i / meshes) % materials)];
      moving.push_back(go->transform());
    }
  }
};

/// Times Render() alone, frame after frame, waiting for the GPU between frames.
void Measure(benchmark::State& state, Renderer& renderer, const std::function<void()>& beforeFrame) {
  OffscreenContext& ctx = Context();
  ctx.Bind();
  for (int i = 0; i < 10; ++i) {  // warm: GPU copies made, scratch buffers grown
    if (beforeFrame) beforeFrame();
    renderer.Render(kWidth, kHeight);
  }
  glFinish();
  size_t allocations = 0;
  double build = 0, submit = 0;
  for (auto _ : state) {
    if (beforeFrame) beforeFrame();
    const size_t before = tAllocations;
    const auto t0 = std::chrono::steady_clock::now();
    renderer.Render(kWidth, kHeight);
    const auto t1 = std::chrono::steady_clock::now();
    allocations += tAllocations - before;
    build += renderer.Stats().buildMicros;
    submit += renderer.Stats().submitMicros;
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const RenderStats& s = renderer.Stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.meshInstances;
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["build_us"] = benchmark::Counter(build, benchmark::Counter::kAvgIterations);
  state.counters["submit_us"] = benchmark::Counter(submit, benchmark::Counter::kAvgIterations);
}

/// A small HUD: a canvas with a few images and labels.
void AddHud() {
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  for (int i = 0; i < 6; ++i) {
    GameObject* pill = GameObject::Create("Pill", canvasGo->transform());
    pill->AddComponent<RectTransform>()->Place({0.5f, 1}, {300, 90}, {static_cast<float>(i % 3) * 320 - 320, -80.0f - static_cast<float>(i / 3) * 100});
    pill->AddComponent<Image>()->shape = Image::Shape::RoundedRectangle;
    GameObject* text = GameObject::Create("Text", pill->transform());
    text->AddComponent<RectTransform>()->Stretch();
    text->AddComponent<Label>()->text = "12.5K";
  }
}

void BM_Objects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int groups = static_cast<int>(state.range(1));
  const bool move = state.range(2) != 0;
  Context();
  Renderer renderer;
  // 50 groups: 10 meshes × 5 materials.
  Scene scene(count, groups == 1 ? 1 : 10, groups == 1 ? 1 : groups / 10);
  if (state.range(3)) {
    AddHud();
    scene.world.Frame(1.0 / 60);
  }
  float t = 0;
  Measure(state, renderer, move ? std::function<void()>([&] {
    t += 0.016f;
    for (size_t i = 0; i < scene.moving.size(); ++i) {
      const Vector3 p = scene.moving[i]->LocalPosition();
      scene.moving[i]->SetLocalPosition({p.x, 0.3f * std::sin(t + static_cast<float>(i)), p.z});
    }
  })
                                : std::function<void()>());
}
BENCHMARK(BM_Objects)
    ->ArgNames({"objects", "groups", "moving", "hud"})
    ->Args({5000, 1, 0, 0})
    ->Args({5000, 50, 0, 0})
    ->Args({5000, 1, 1, 0})
    ->Args({5000, 50, 1, 0})
    ->Args({5000, 50, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Ui(benchmark::State& state) {
  Context();
  Renderer renderer;
  Runtime world;
  world.GetInput().SetScreenSize(kWidth, kHeight);
  GameObject::Create("Camera")->AddComponent<Camera>();
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  for (int i = 0; i < 100; ++i) {
    GameObject* card = GameObject::Create("Card", canvasGo->transform());
    card->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {200, 80}, {static_cast<float>(i % 5) * 210 - 420, static_cast<float>(i / 5) * 90 - 900});
    auto* img = card->AddComponent<Image>();
    img->shape = Image::Shape::RoundedRectangle;
    GameObject* text = GameObject::Create("Text", card->transform());
    text->AddComponent<RectTransform>()->Stretch();
    text->AddComponent<Label>()->text = "Level " + std::to_string(i);
  }
  world.Frame(1.0 / 60);
  Measure(state, renderer, {});
  state.counters["ui_quads"] = renderer.Stats().uiQuads;
}
BENCHMARK(BM_Ui)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
