// UI layout: a rectangle from anchors, pivot, size delta and anchored position inside its parent,
// and a root canvas that scales its reference resolution to the screen.

#include <gtest/gtest.h>

#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

constexpr float kEps = 1e-3f;

struct Corners {
  Vector2 lowerLeft, upperRight, pivotPoint;  // from the parent's lower-left corner
};

/// Where `child` lies inside its parent's rectangle, read back from the engine.
Corners Measure(const RectTransform& child, const RectTransform& parent) {
  const Rect pr = parent.GetRect();
  const Vector2 pivot = Vector2(child.transform()->LocalPosition()) - pr.min;
  const Rect r = child.GetRect();
  return {pivot + r.min, pivot + r.max, pivot};
}

TEST(UiLayout, AnchorsPivotAndSizeGiveTheRectangle) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Corners want;
  };
  // The parent is 1000 × 500.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {{460, 245}, {560, 295}, {510, 270}}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {{10, 20}, {990, 480}, {500, 250}}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {30, -40}, {{30, 360}, {230, 460}, {30, 460}}},
      {"bottom band", {0.2f, 0}, {0.8f, 0}, {0.5f, 0}, {0, 80}, {0, 10}, {{200, 10}, {800, 90}, {500, 10}}},
      {"bottom-right, pivot right", {1, 0}, {1, 0}, {1, 0}, {50, 50}, {-5, 5}, {{945, 5}, {995, 55}, {995, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    GameObject* canvas = s.MakeCanvas("canvas");
    GameObject* parentGo = GameObject::Create("parent", canvas->transform());
    RectTransform* parent = parentGo->AddComponent<RectTransform>();
    parent->Place({0.5f, 0.5f}, {1000, 500}, {0, 0});
    RectTransform* rt = GameObject::Create("child", parentGo->transform())->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);

    const Corners got = Measure(*rt, *parent);
    for (auto [g, w] : {std::pair{got.lowerLeft, c.want.lowerLeft}, std::pair{got.upperRight, c.want.upperRight},
                        std::pair{got.pivotPoint, c.want.pivotPoint}}) {
      EXPECT_NEAR(g.x, w.x, kEps);
      EXPECT_NEAR(g.y, w.y, kEps);
    }
    EXPECT_NEAR(rt->AnchoredPosition().x, c.anchoredPosition.x, kEps);
    EXPECT_NEAR(rt->AnchoredPosition().y, c.anchoredPosition.y, kEps);
  }
}

TEST(UiLayout, SizeWithCurrentAnchorsAndStretch) {
  UiScene s;
  GameObject* canvas = s.MakeCanvas("canvas");
  RectTransform* rt = GameObject::Create("bar", canvas->transform())->AddComponent<RectTransform>();
  rt->anchorMin = {0.25f, 0.5f};
  rt->anchorMax = {0.75f, 0.5f};
  rt->SetAnchoredPosition({5, 6});
  rt->SetSizeWithCurrentAnchors(0, 300);
  rt->SetSizeWithCurrentAnchors(1, 40);
  EXPECT_NEAR(rt->Size().x, 300, kEps);
  EXPECT_NEAR(rt->Size().y, 40, kEps);
  EXPECT_NEAR(rt->sizeDelta.x, 300 - 540, kEps) << "half the 1080 wide canvas comes from the anchors";
  EXPECT_NEAR(rt->AnchoredPosition().x, 5, kEps);
  rt->Stretch();
  EXPECT_NEAR(rt->Size().x, 1080, kEps);
  EXPECT_NEAR(rt->Size().y, 1920, kEps);
  EXPECT_NEAR(rt->transform()->LocalPosition().x, 0, kEps);
}

TEST(UiLayout, TheCanvasScalesItsReferenceResolutionToTheScreen) {
  struct Case {
    int width, height;
    float match;
    bool letterbox;
    float scale;
    Vector2 canvasSize;
    float columnLeft;  // screen pixel of the canvas's left edge
  };
  const Case cases[] = {
      {1080, 1920, 0.5f, true, 1, {1080, 1920}, 0},
      {540, 960, 0.5f, true, 0.5f, {1080, 1920}, 0},
      {600, 1400, 0.5f, true, 0.636469f, {942.7f, 2199.6f}, 0},  // a taller phone keeps the match rule
      {1080, 2400, 0, true, 1, {1080, 2400}, 0},                 // ... following the width
      {1080, 2400, 1, true, 1.25f, {864, 1920}, 0},              // ... or the height
      // Wider than the reference: the whole 1080 × 1920 layout, in a centred column.
      {900, 500, 0.5f, true, 500 / 1920.0f, {1080, 1920}, 309.375f},
      {1920, 1080, 0.5f, true, 0.5625f, {1080, 1920}, 656.25f},
      {2000, 1000, 0.5f, true, 1000 / 1920.0f, {1080, 1920}, 718.75f},
      {900, 500, 0, true, 500 / 1920.0f, {1080, 1920}, 309.375f},  // whatever the match
      {1920, 1080, 0.5f, false, 1, {1920, 1080}, 0},  // the match rule alone: the documented check value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match << " letterbox " << c.letterbox);
    UiScene s(c.width, c.height);
    GameObject* canvasGo = s.MakeCanvas("canvas", 0, c.match);
    Canvas* canvas = canvasGo->GetComponent<Canvas>();
    canvas->letterboxWideScreens = c.letterbox;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->CanvasSize().x, c.canvasSize.x, 0.1f);
    EXPECT_NEAR(canvas->CanvasSize().y, c.canvasSize.y, 0.1f);
    const Rect column = canvas->ScreenRect();
    EXPECT_NEAR(column.min.x, c.columnLeft, kEps);
    EXPECT_NEAR(column.max.x, c.width - c.columnLeft, 0.01f);
    EXPECT_NEAR(column.min.y, 0, kEps);
    EXPECT_NEAR(column.max.y, c.height, 0.01f);
    // A 100-unit square 200 units right of and 300 above the centre, on screen.
    Graphic* g = s.MakeImage("square", canvasGo, {100, 100}, {200, 300})->GetComponent<Image>();
    Vector2 corners[4];
    ASSERT_TRUE(g->ScreenCorners(corners));
    const Vector2 centre(c.width / 2.0f, c.height / 2.0f);
    const Vector2 lowerLeft = centre + Vector2(150, 250) * c.scale, upperRight = centre + Vector2(250, 350) * c.scale;
    EXPECT_NEAR(corners[0].x, lowerLeft.x, kEps);
    EXPECT_NEAR(corners[0].y, lowerLeft.y, kEps);
    EXPECT_NEAR(corners[2].x, upperRight.x, kEps);
    EXPECT_NEAR(corners[2].y, upperRight.y, kEps);
    EXPECT_TRUE(g->ContainsScreenPoint((lowerLeft + upperRight) * 0.5f));
    EXPECT_FALSE(g->ContainsScreenPoint(lowerLeft - Vector2(1, 1)));
    const Vector2 back = canvas->ScreenToCanvas(canvas->CanvasToScreen({12, -34}));
    EXPECT_NEAR(back.x, 12, kEps);
    EXPECT_NEAR(back.y, -34, kEps);
  }
}

TEST(UiLayout, ScreensWithoutAreaKeepTheReferenceLayout) {
  // A minimised window reports 0 × 0 for a while; the layout must not collapse or turn to NaN,
  // or every anchored widget would be shifted by it for good.
  struct Case {
    Vector2 screen, reference;
    Vector2 size;
  };
  const Case cases[] = {
      {{0, 0}, {1080, 1920}, {1080, 1920}},
      {{900, 0}, {1080, 1920}, {1080, 1920}},
      {{900, 500}, {0, 1920}, {900, 500}},  // no usable reference: one unit a pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " ref " << c.reference.x);
    const CanvasFit fit = FitCanvas(c.screen, c.reference, 0.5f, true);
    EXPECT_EQ(fit.scale, 1);
    EXPECT_EQ(fit.size, c.size);
    EXPECT_FALSE(fit.letterboxed);
  }
  UiScene s(1080, 1920);
  GameObject* canvas = s.MakeCanvas("canvas", 0, 0.5f);
  RectTransform* corner = GameObject::Create("corner", canvas->transform())->AddComponent<RectTransform>();
  corner->Place({1, 1}, {100, 100}, {-50, -50});
  s.world.GetInput().SetScreenSize(0, 0);
  s.Frame();
  s.world.GetInput().SetScreenSize(1080, 1920);
  s.Frame();
  EXPECT_NEAR(corner->transform()->LocalPosition().x, 490, kEps);
  EXPECT_NEAR(corner->transform()->LocalPosition().y, 910, kEps);
}

TEST(UiLayout, MovedScaledAndTurnedWidgetsAreHitWhereTheyAreDrawn) {
  UiScene s;
  GameObject* canvas = s.MakeCanvas("canvas");
  GameObject* go = s.MakeImage("card", canvas, {400, 100});
  Graphic* g = go->GetComponent<Image>();
  const Vector2 centre(540, 960);
  go->transform()->SetLocalEulerAngles({0, 0, 90});  // now 100 wide and 400 high
  EXPECT_TRUE(g->ContainsScreenPoint(centre + Vector2(0, 150)));
  EXPECT_FALSE(g->ContainsScreenPoint(centre + Vector2(150, 0)));
  go->transform()->SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_FALSE(g->ContainsScreenPoint(centre + Vector2(0, 150)));
  EXPECT_TRUE(g->ContainsScreenPoint(centre + Vector2(0, 90)));
  go->transform()->SetLocalScale({0, 0, 1});  // tweened down to nothing
  EXPECT_FALSE(g->ContainsScreenPoint(centre));
  canvas->transform()->SetPosition({1000, 1000, 0});  // the canvas root's own place does not matter
  go->transform()->SetLocalScale({1, 1, 1});
  EXPECT_TRUE(g->ContainsScreenPoint(centre + Vector2(0, 150)));
}

}  // namespace
}  // namespace engine::testing
