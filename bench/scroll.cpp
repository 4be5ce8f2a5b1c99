// Scrolling a 10,000-item recycling list: the cost of one scroll step (the content moves, the
// scroll rectangle notifies, the view recycles rows) and of whole frames of a finger dragging the
// list, with rows that write their index into a label. allocs_per_step counts heap allocations
// in the timed part; it should read 0.
//   Step/37    small steps (37 units, about a third of a row): in-place recycling;
//   Step/2000  jumps of about two screens: a rebuild every step;
//   DragFrame  whole frames of the World with the pointer moving over the list.

#include <benchmark/benchmark.h>

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/OptimizedScrollView.h"

#include "bench/support/CountingAllocator.h"

namespace {

using namespace engine;

constexpr int kItems = 10000;
constexpr float kRow = 120;

/// A row that shows its index (short texts stay inside the string's own buffer).
class IndexRow : public Kelvana::OptimizedScrollItem {
 public:
  Ref<Label> label;
  void OnVisible(int index) override {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index + 1).ptr;
    label->text.assign(digits, end);
  }
};

struct ListScene {
  Runtime world;
  ScrollRect* scroll = nullptr;
  Kelvana::OptimizedScrollViewY* view = nullptr;

  ListScene() {
    world.GetInput().SetScreenSize(1080, 1920);
    Templates::Register("BenchRow", [](const Json&, Transform* parent) {
      GameObject* go = GameObject::Create("Row", parent);
      auto* rt = go->AddComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
      rt->sizeDelta = {600, kRow};
      auto* img = go->AddComponent<Image>();
      (void)img;
      GameObject* text = GameObject::Create("Text", go->transform());
      text->AddComponent<RectTransform>()->Stretch();
      auto* row = go->AddComponent<IndexRow>();
      row->label = text->AddComponent<Label>();
      row->rectTransform = rt;
      return go;
    });
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* viewport = GameObject::Create("Viewport", canvas->transform());
    viewport->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {600, 1100});
    viewport->AddComponent<Image>();
    viewport->AddComponent<RectMask>();
    GameObject* content = GameObject::Create("Content", viewport->transform());
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 1};
    crt->sizeDelta = {0, 0};
    crt->SetAnchoredPosition({0, 0});
    scroll = viewport->AddComponent<ScrollRect>();
    scroll->content = crt;
    scroll->inertia = false;
    view = viewport->AddComponent<Kelvana::OptimizedScrollViewY>();
    view->scroll = scroll;
    view->itemPrefab = "BenchRow";
    view->Init(kItems);
    world.Frame(1.0 / 60);
  }
};

void Step(benchmark::State& state) {
  ListScene s;
  const float step = static_cast<float>(state.range(0));
  const float end = kItems * kRow - 1100;
  float y = 0;
  for (int i = 0; i < 64; ++i) s.scroll->SetContentPosition({0, y = std::fmod(y + step, end)});  // warm
  const size_t before = tAllocations;
  for (auto _ : state) {
    y += step;
    if (y > end) y = 0;
    s.scroll->SetContentPosition({0, y});
    benchmark::DoNotOptimize(s.view->FirstVisible());
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(tAllocations - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(Step)->Arg(37)->Arg(2000);

void DragFrame(benchmark::State& state) {
  ListScene s;
  Input& in = s.world.GetInput();
  const Vector2 c{540, 700};
  in.Queue({InputEvent::Type::MouseDown, c});
  s.world.Frame(1.0 / 60);
  float y = c.y;
  float dir = 6;
  auto frame = [&] {
    y += dir;
    if (y > 1500 || y < 500) dir = -dir;
    in.Queue({InputEvent::Type::MouseMove, {c.x, y}});
    s.world.Frame(1.0 / 60);
  };
  for (int i = 0; i < 120; ++i) frame();  // warm
  const size_t before = tAllocations;
  for (auto _ : state) frame();
  state.counters["allocs_per_step"] =
      static_cast<double>(tAllocations - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(DragFrame);

}  // namespace

BENCHMARK_MAIN();
