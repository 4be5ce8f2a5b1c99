// Scroll rectangle: drag, elastic overscroll, inertia and the value-changed notification; and the
// viewport mask clipping pointer hits.

#include <gtest/gtest.h>

#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

// A 400x400 viewport in the middle of a 1080x1920 screen (scale 1), over a 400x1000 content.
struct ScrollScene : UiScene {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeImage("View", canvas, {400, 400});
  GameObject* content = GameObject::Create("Content", view->transform());
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  std::vector<Vector2> changes;

  ScrollScene() {
    auto* rt = content->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = {0, 1000};
    rt->SetAnchoredPosition({0, 0});
    scroll->content = rt;
    scroll->onValueChanged.AddListener([this](Vector2 p) { changes.push_back(p); });
  }
  float Y() const { return scroll->ContentPosition().y; }
  /// Drags from the centre by `dy` screen pixels in `steps` frames, then releases.
  void Drag(float dy, int steps = 5) {
    const Vector2 c{540, 960};
    Press(c);
    for (int i = 1; i <= steps; ++i) Move(c + Vector2(0, dy * static_cast<float>(i) / static_cast<float>(steps)));
    Release(c + Vector2(0, dy));
  }
};

TEST(ScrollRectTest, DragMovesTheContentWithTheFingerAndNotifies) {
  ScrollScene s;
  s.scroll->inertia = false;
  s.Drag(200);
  EXPECT_NEAR(s.Y(), 200, 0.01);
  ASSERT_FALSE(s.changes.empty());
  EXPECT_NEAR(s.changes.back().y, 200, 0.01);
  s.changes.clear();
  for (int i = 0; i < 10; ++i) s.Frame();
  EXPECT_TRUE(s.changes.empty()) << "no notification without a change";
}

TEST(ScrollRectTest, OverscrollFollowsLessThanTheFingerAndSpringsBack) {
  ScrollScene s;
  const Vector2 c{540, 960};
  s.Press(c);
  s.Move(c + Vector2(0, -50));
  s.Move(c + Vector2(0, -300));  // 300 units above the top: the content lags behind
  EXPECT_LT(s.Y(), 0);
  EXPECT_GT(s.Y(), -300 + 50);
  s.Release(c + Vector2(0, -300));
  for (int i = 0; i < 120; ++i) s.Frame();
  EXPECT_NEAR(s.Y(), 0, 0.5);
  EXPECT_NEAR(s.changes.back().y, s.Y(), 1e-4) << "the spring back is notified";
  // And past the far end: the bound is content - view = 600.
  s.Drag(900);
  for (int i = 0; i < 180; ++i) s.Frame();
  EXPECT_NEAR(s.Y(), 600, 0.5);
}

TEST(ScrollRectTest, ReleasedDragCoastsAndSlowsDown) {
  ScrollScene s;
  s.Drag(150, 3);
  const float atRelease = s.Y();
  s.Frame();
  const float v1 = s.scroll->Velocity().y;
  EXPECT_GT(v1, 0);
  for (int i = 0; i < 30; ++i) s.Frame();
  EXPECT_GT(s.Y(), atRelease);
  EXPECT_LT(s.scroll->Velocity().y, v1);
  for (int i = 0; i < 600; ++i) s.Frame();
  EXPECT_EQ(s.scroll->Velocity().y, 0);
  EXPECT_LE(s.Y(), 600.5f);
}

TEST(ScrollRectTest, CodeMovesAreNotifiedAndTheFixedAxisStays) {
  ScrollScene s;
  s.scroll->SetContentPosition({50, 120});
  ASSERT_EQ(s.changes.size(), 1u);
  EXPECT_EQ(s.changes[0], Vector2(0, 120)) << "a vertical list does not move sideways";
  s.scroll->content->SetAnchoredPosition({0, 300});  // moved directly: noticed in LateUpdate
  s.Frame();
  ASSERT_EQ(s.changes.size(), 2u);
  EXPECT_EQ(s.changes[1].y, 300);
}

TEST(ScrollRectTest, MaskedChildrenAreHitOnlyInsideTheViewport) {
  ScrollScene s;
  s.view->AddComponent<RectMask>();
  // A row of the content (y 660..760) just below the viewport, which spans y 760..1160.
  GameObject* row = s.MakeImage("Row", s.content, {400, 100});
  row->GetComponent<RectTransform>()->Place({0.5f, 1}, {400, 100}, {0, -450});
  s.Listen(row);
  s.Press({540, 700});
  s.Release({540, 700});
  EXPECT_TRUE(s.Take().empty()) << "clipped away: not hit";
  s.content->GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});  // scroll it into view
  s.Press({540, 900});
  s.Release({540, 900});
  EXPECT_EQ(s.Take(), (PointerJournal{"Row.Down", "Row.Up", "Row.Click"}));
}

TEST(ScrollRectTest, DisabledCanvasTakesNoInputWhileItsObjectStaysActive) {
  UiScene s;
  GameObject* canvas = s.MakeCanvas("Canvas");
  s.Listen(s.MakeImage("Button", canvas, {200, 200}));
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  s.Press({540, 960});
  s.Release({540, 960});
  EXPECT_TRUE(s.Take().empty());
  EXPECT_TRUE(canvas->ActiveInHierarchy());
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  s.Press({540, 960});
  EXPECT_EQ(s.Take(), (PointerJournal{"Button.Down"}));
}

}  // namespace
}  // namespace engine::testing
