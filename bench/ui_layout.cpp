// The UI layout step and a press's hit test on a canvas like the game's: a shown HUD of 24
// widgets beside N hidden screens of 40 widgets each. Both should cost the same whatever N is:
// only what is shown is laid out and tested. allocs_per_pass counts heap allocations in the
// timed part; it should read 0.
//   Layout/N  one layout pass (what the frame runs before input and before drawing);
//   Press/N   one raycast at a HUD widget (what a press or a release runs).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

/// A panel of `rows` images, one under the other, on `parent`.
GameObject* Panel(const std::string& name, Transform* parent, int rows) {
  GameObject* panel = GameObject::Create(name, parent);
  panel->AddComponent<RectTransform>()->Stretch();
  for (int i = 0; i < rows; ++i) {
    GameObject* row = GameObject::Create("Row", panel->transform());
    row->AddComponent<Image>()->rectTransform()->Place({0.5f, 1}, {600, 60}, {0, -40.0f - 70.0f * static_cast<float>(i)});
  }
  return panel;
}

struct CanvasScene {
  Runtime world;

  explicit CanvasScene(int hiddenScreens) {
    world.GetInput().SetScreenSize(1080, 1920);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    Panel("Hud", canvas->transform(), 24);
    for (int i = 0; i < hiddenScreens; ++i) Panel("Screen", canvas->transform(), 40)->SetActive(false);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
  }
};

void Layout(benchmark::State& state) {
  CanvasScene s(static_cast<int>(state.range(0)));
  const size_t before = tAllocations;
  for (auto _ : state) Canvas::SyncLayouts();
  state.counters["allocs_per_pass"] =
      static_cast<double>(tAllocations - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(Layout)->Arg(0)->Arg(10)->Arg(40);

void Press(benchmark::State& state) {
  CanvasScene s(static_cast<int>(state.range(0)));
  EventSystem& events = EventSystem::Current();
  const Vector2 firstRow{540, 1920 - 40};
  benchmark::DoNotOptimize(events.RaycastTop(firstRow));  // warm
  const size_t before = tAllocations;
  for (auto _ : state) benchmark::DoNotOptimize(events.RaycastTop(firstRow));
  state.counters["allocs_per_pass"] =
      static_cast<double>(tAllocations - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(Press)->Arg(0)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
