// Recycling scroll views: which list entries are shown, by which pooled widget and where.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Templates.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/OptimizedScrollView.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

/// Remembers the list index it was last told to show.
class ProbeItem : public Kelvana::OptimizedScrollItem {
 public:
  // -1 is no list index, so a widget activated without being told its entry turns up as key -1 in
  // Shown().
  int shown = -1;
  void OnVisible(int index) override { shown = index; }
};

void RegisterProbeItem(const char* name, Vector2 size) {
  // The size is captured by value because the factory runs later, whenever the view builds its
  // pool.
  engine::Templates::Register(name, [size](const engine::Json&, engine::Transform* parent) {
    GameObject* go = GameObject::Create("Item", parent);
    auto* rt = go->AddComponent<RectTransform>();
    // Anchor and pivot sit at the top left corner, so an item's anchored position is its corner's
    // offset from the content's corner: entry i belongs at y = -100 * i, or at x = 100 * i in a
    // horizontal list.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->sizeDelta = size;
    go->AddComponent<ProbeItem>()->rectTransform = rt;
    return go;
  });
}

/// A 400x400 viewport with 100-unit items: 6 pooled items, 5 visible at most.
template <class View>
struct ViewScene : engine::testing::UiScene {
  // Members initialise in declaration order, and the viewport needs the canvas just as the scroll
  // rect needs the viewport, so these lines can't be reordered.
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* viewport = MakeImage("Viewport", canvas, {400, 400});
  RectTransform* content = nullptr;
  engine::ScrollRect* scroll = viewport->AddComponent<engine::ScrollRect>();
  View* view = nullptr;

  // Only wires the view up; each test still has to call Init with its entry count. The template
  // name registered here must match itemPrefab below.
  explicit ViewScene(bool horizontal = false) {
    RegisterProbeItem("ProbeItem", {100, 100});
    GameObject* c = GameObject::Create("Content", viewport->transform());
    content = c->AddComponent<RectTransform>();
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};
    content->sizeDelta = {0, 0};
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    view = viewport->AddComponent<View>();
    view->scroll = scroll;
    view->itemPrefab = "ProbeItem";
  }
  /// Shown list index -> the widget showing it, for the active items.
  std::map<int, ProbeItem*> Shown() const {
    std::map<int, ProbeItem*> out;
    for (engine::Transform* t : content->transform()->Children())
      if (t->gameObject()->ActiveSelf()) {
        auto* item = t->gameObject()->GetComponent<ProbeItem>();
        // A map holds one widget per index, so a second widget on the same entry would silently
        // replace the first; the check reports it before that happens.
        EXPECT_FALSE(out.count(item->shown)) << "entry " << item->shown << " shown twice";
        out[item->shown] = item;
      }
    return out;
  }
  std::set<int> ShownIndexes() const {
    std::set<int> out;
    for (const auto& entry : Shown()) out.insert(entry.first);
    return out;
  }
  float PosOf(ProbeItem* item) const {
    const Vector2 p = item->RectTransform()->AnchoredPosition();
    return scroll->horizontal ? p.x : p.y;
  }
  // The content moves against the scroll direction: up (positive y) in a vertical list, left
  // (negative x) in a horizontal one. OnScrolled is called directly, so the result doesn't depend
  // on the view having subscribed to the scroll rect.
  void ScrollTo(float offset) {
    content->SetAnchoredPosition(scroll->horizontal ? Vector2(-offset, 0) : Vector2(0, offset));
    view->OnScrolled();
  }
};

using VerticalScene = ViewScene<Kelvana::OptimizedScrollViewY>;

TEST(OptimizedScrollViewTest, PoolIsSmallAndTheFirstScreenShowsFromTheTop) {
  VerticalScene s;
  s.view->Init(10000);
  EXPECT_EQ(s.view->PoolSize(), 6u);
  EXPECT_EQ(s.view->MaxVisible(), 5);
  // 100 units for each entry plus a fixed 20, so 1,000,020 here, while the pool stays at 6 however
  // long the list is.
  EXPECT_EQ(s.content->Size().y, 10000 * 100 + 20);
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{0, 1, 2, 3, 4}));
  for (const auto& [index, item] : s.Shown()) EXPECT_EQ(s.PosOf(item), -100.0f * static_cast<float>(index));
}

TEST(OptimizedScrollViewTest, ScrollingOneItemRecyclesTheTopWidgetAtTheBottom) {
  VerticalScene s;
  s.view->Init(50);
  ProbeItem* top = s.Shown().at(0);
  // At offset 100 the first visible entry is 100 / 100 = 1. Entry 0's widget is switched off and
  // becomes the spare for the next step.
  s.ScrollTo(100);
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(top->gameObject()->ActiveSelf());
  s.ScrollTo(200);  // the pool's spare took entry 5; the widget that left the top takes entry 6
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(s.Shown().at(6), top);
  EXPECT_EQ(s.PosOf(top), -600);
  EXPECT_EQ(s.content->transform()->Children().size(), 6u) << "no widget is made while scrolling";
  s.ScrollTo(0);  // and back up
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{0, 1, 2, 3, 4}));
  for (const auto& [index, item] : s.Shown()) EXPECT_EQ(s.PosOf(item), -100.0f * static_cast<float>(index));
}

TEST(OptimizedScrollViewTest, RangesAtTheEdgesOfTheList) {
  struct Case {
    const char* what;
    int items;
    float offset;
    std::set<int> shown;
  };
  // The first entry is the offset divided by 100 and cut to a whole number: 2050 gives 20, while
  // 350 gives 3, which is clamped to 2 in a list of three. At -60 the viewport ends at 340, so
  // entry 4, starting at 400, is left out.
  const Case cases[] = {
      {"empty list", 0, 0, {}},
      {"empty list ignores scrolling", 0, 250, {}},
      {"short list shows every entry once", 3, 0, {0, 1, 2}},
      {"short list scrolled past its end clamps to the last entry", 3, 350, {2}},
      {"overscroll above the top keeps entry 0 first", 50, -60, {0, 1, 2, 3}},
      {"a jump of a screen or more rebuilds", 50, 2050, {20, 21, 22, 23, 24}},
  };
  for (const Case& c : cases) {
    VerticalScene s;
    s.view->Init(c.items);
    s.ScrollTo(c.offset);
    EXPECT_EQ(s.ShownIndexes(), c.shown) << c.what;
  }
}

TEST(OptimizedScrollViewTest, MoveToPutsTheEntryAtTheTopEdge) {
  VerticalScene s;
  s.view->Init(1000);
  // The content rises by 700 * 100 = 70000 and the entry sits at -70000 inside it, so the two
  // cancel out at the viewport's top edge.
  s.view->MoveTo(700);
  EXPECT_EQ(s.content->AnchoredPosition().y, 70000);
  EXPECT_EQ(s.view->FirstVisible(), 700);
  EXPECT_EQ(s.PosOf(s.Shown().at(700)), -70000);
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{700, 701, 702, 703, 704}));
}

TEST(OptimizedScrollViewTest, RebuildAfterTheListShrankLeavesNoStaleRows) {
  VerticalScene s;
  s.view->Init(50);
  s.ScrollTo(150);
  // The old offset of 150 would start at entry 1, so expecting both 0 and 1 also covers the view
  // coming back to the start of the shortened list.
  s.view->SetItemCount(2);
  s.view->Refresh();
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{0, 1}));
  s.view->SetItemCount(0);
  s.view->Refresh();
  EXPECT_TRUE(s.ShownIndexes().empty());
}

TEST(OptimizedScrollViewTest, DraggingTheScrollRectDrivesTheView) {
  VerticalScene s;
  s.view->Init(100);
  // With inertia the content could coast on after the release, and the final range would no longer
  // follow from the drag distance alone.
  s.scroll->inertia = false;
  s.Press({540, 960});
  s.Move({540, 1100});
  // The pointer has now travelled 1260 - 960 = 300 units up, which brings entry 3 to the top edge.
  s.Move({540, 1260});
  s.Release({540, 1260});
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{3, 4, 5, 6, 7}));
}

TEST(OptimizedScrollViewTest, HorizontalViewScrollsRightWithNegativeX) {
  ViewScene<Kelvana::OptimizedScrollViewX> s(true);
  s.view->Init(30);
  s.Frame();  // subscribes on its first frame
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{0, 1, 2, 3, 4}));
  // Moves the content through the scroll rect instead of ScrollTo, so the view hears of it only
  // through its own subscription. An offset of 250 gives 2 as the first entry.
  s.scroll->SetContentPosition({-250, 0});
  EXPECT_EQ(s.ShownIndexes(), (std::set<int>{2, 3, 4, 5, 6}));
  for (const auto& [index, item] : s.Shown()) EXPECT_EQ(s.PosOf(item), 100.0f * static_cast<float>(index));
}

}  // namespace
