// The layout step walks only what is shown: these check that what it leaves alone is still laid
// out before it is hit or drawn, and that changes made by plain field writes are seen.

#include <gtest/gtest.h>

#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

constexpr float kEps = 1e-3f;

/// Centre of a widget on the screen, from where its transform puts it now (no sync of its own).
Vector2 ScreenCentre(GameObject* go) {
  Vector2 c[4];
  EXPECT_TRUE(go->GetComponent<Graphic>()->ScreenCorners(c));
  return (c[0] + c[2]) * 0.5f;
}

void ExpectNear(const Vector2& got, const Vector2& want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
}

/// A 1080 × 1920 canvas with a hidden screen: a 600 × 400 panel in the middle, and an "Ok" image
/// 100 × 50 anchored to the panel's top-right corner, 60 left of it and 40 below.
struct HiddenScreen {
  UiScene s;
  GameObject* screen = nullptr;
  GameObject* panel = nullptr;
  GameObject* ok = nullptr;

  HiddenScreen() {
    GameObject* canvas = s.MakeCanvas("Canvas");
    screen = GameObject::Create("Screen", canvas->transform());
    screen->AddComponent<RectTransform>()->Stretch();
    panel = s.MakeImage("Panel", screen, {600, 400});
    ok = GameObject::Create("Ok", panel->transform());
    ok->AddComponent<Image>()->rectTransform()->Place({1, 1}, {100, 50}, {-60, -40});
    screen->SetActive(false);
    s.Frame();
  }
  RectTransform* Rt(GameObject* go) { return go->GetComponent<RectTransform>(); }
};

TEST(UiLayoutPass, ScreenSwitchedOnIsHitAndPlacedWhereItNowBelongs) {
  HiddenScreen h;
  // While hidden the panel grows, over frames: the Ok corner moves from (840, 1160) to (940, 1260).
  h.Rt(h.panel)->sizeDelta = {800, 600};
  h.s.Frame();
  h.s.Frame();
  const Vector2 okNow{880, 1220}, okBefore{780, 1120};

  // Switched on between frames (as a press handler does): the raycast of the same frame finds
  // it at its new place, not at the old one, and it is placed there before anything draws it.
  h.screen->SetActive(true);
  EXPECT_EQ(EventSystem::Current().RaycastTop(okNow), h.ok);
  EXPECT_NE(EventSystem::Current().RaycastTop(okBefore), h.ok);
  ExpectNear(ScreenCentre(h.ok), okNow);

  // And a press on the next frame lands on it.
  h.s.Listen(h.ok);
  h.s.Press(okNow);
  h.s.Release(okNow);
  EXPECT_EQ(h.s.Take(), (PointerJournal{"Ok.Down", "Ok.Up", "Ok.Click"}));
}

TEST(UiLayoutPass, MovedAnchorsAreSeenOnTheNextLayout) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "in a hidden screen, then shown" : "on screen");
    HiddenScreen h;
    if (!hidden) h.screen->SetActive(true), h.s.Frame();
    // Ok moves to the panel's lower-left corner, keeping its anchored position.
    h.Rt(h.ok)->anchorMin = h.Rt(h.ok)->anchorMax = {0, 0};
    h.s.Frame();
    if (hidden) h.screen->SetActive(true), h.s.Frame();
    ExpectNear(ScreenCentre(h.ok), {540 - 300 - 60, 960 - 200 - 40});
    ExpectNear(h.Rt(h.ok)->AnchoredPosition(), {-60, -40});
  }
}

TEST(UiLayoutPass, HiddenScreensFollowAResizeAndKeepTheirFirstPlace) {
  // A resize reaches a hidden screen at once: opened later, its badge in the top-right corner
  // of the screen is in place before any layout.
  {
    HiddenScreen h;
    h.screen->SetActive(true);  // shown once, so its badge is awake and laid out before it hides
    GameObject* badge = GameObject::Create("Badge", h.screen->transform());
    badge->AddComponent<Image>()->rectTransform()->Place({1, 1}, {100, 50}, {-60, -40});
    h.s.Frame();
    h.screen->SetActive(false);
    h.s.Frame();
    h.s.world.GetInput().SetScreenSize(1080, 2400);
    h.s.Frame();
    h.screen->SetActive(true);
    ExpectNear(ScreenCentre(badge), {1080 - 60, 2400 - 40});
  }
  // An element made hidden (so not awake), placed by its transform alone, is anchored where the first layout
  // after it was made finds it, though it is shown only after its parent has changed.
  {
    HiddenScreen h;
    GameObject* tag = GameObject::Create("Tag", h.panel->transform());
    RectTransform* rt = tag->AddComponent<RectTransform>();
    tag->AddComponent<Image>();
    rt->anchorMin = rt->anchorMax = {1, 0};
    rt->sizeDelta = {40, 40};
    tag->transform()->SetLocalPosition({300 - 20, -200 + 20, 0});  // inside the lower-right corner
    h.s.Frame();
    h.Rt(h.panel)->sizeDelta = {800, 600};
    h.s.Frame();
    h.screen->SetActive(true);
    h.s.Frame();
    ExpectNear(h.Rt(tag)->AnchoredPosition(), {-20, 20});
    ExpectNear(ScreenCentre(tag), {540 + 400 - 20, 960 - 300 + 20});
  }
}

// Once a layout has seen the shown tree, later layouts replay what they found instead of walking
// it. These changes make no object and destroy none, yet each must still reach the element.
TEST(UiLayoutPass, ShownTreeChangesWithoutNewObjectsAreSeen) {
  enum class Change { MovedToBigPanel, SwappedForHiddenOfOtherCanvas, PanelGrew };
  struct Case {
    Change change;
    const char* what;
    Vector2 want;  // where Ok's centre belongs afterwards
  };
  // Ok sits 60 left of and 40 below its parent's top-right corner, 100 x 50.
  const Case cases[] = {
      {Change::MovedToBigPanel, "moved to a bigger shown panel", {740 + 300 - 60, 960 + 300 - 40}},
      {Change::SwappedForHiddenOfOtherCanvas, "swapped for a hidden element of another canvas", {340 + 200 - 60, 960 + 200 - 40}},
      {Change::PanelGrew, "its panel grew by a field", {340 + 300 - 60, 960 + 300 - 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScene s;
    auto rt = [](GameObject* go) { return go->GetComponent<RectTransform>(); };
    GameObject* canvas = s.MakeCanvas("Canvas");
    GameObject* small = s.MakeImage("Small", canvas, {400, 400}, {-200, 0});
    GameObject* big = s.MakeImage("Big", canvas, {600, 600}, {200, 0});
    GameObject* hidden = GameObject::Create("Hidden", small->transform());
    hidden->AddComponent<RectTransform>();
    hidden->SetActive(false);
    GameObject* other = s.MakeImage("Other", s.MakeCanvas("OtherCanvas"), {600, 600});
    GameObject* ok = GameObject::Create("Ok", c.change == Change::SwappedForHiddenOfOtherCanvas ? other->transform() : small->transform());
    ok->AddComponent<Image>()->rectTransform()->Place({1, 1}, {100, 50}, {-60, -40});
    for (int i = 0; i < 3; ++i) s.Frame();  // made, then recorded, then replayed

    switch (c.change) {
      case Change::MovedToBigPanel: ok->transform()->SetParent(big->transform(), false); break;
      case Change::SwappedForHiddenOfOtherCanvas:
        ok->transform()->SetParent(small->transform(), false);
        hidden->transform()->SetParent(other->transform(), false);
        break;
      case Change::PanelGrew: rt(small)->sizeDelta = {600, 600}; break;
    }
    s.Frame();
    ExpectNear(ScreenCentre(ok), c.want);
  }
}

// The canvas keeps its last fit: every input it comes from must work it out again.
TEST(UiLayoutPass, CanvasFitFollowsEachOfItsInputs) {
  UiScene s;
  Canvas* c = s.MakeCanvas("Canvas")->GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(c->ScaleFactor(), 1);
  c->referenceResolution = {540, 960};
  EXPECT_FLOAT_EQ(c->ScaleFactor(), 2);
  s.world.GetInput().SetScreenSize(2160, 4800);
  s.Frame();
  EXPECT_FLOAT_EQ(c->ScaleFactor(), 4);
  c->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c->ScaleFactor(), 5);
  s.world.GetInput().SetScreenSize(3840, 2160);
  s.Frame();
  c->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(c->ScaleFactor(), 2.25f) << "letterboxed: the height decides";
  c->letterboxWideScreens = false;
  EXPECT_FLOAT_EQ(c->ScaleFactor(), 3840.0f / 540);
}

}  // namespace
}  // namespace engine::testing
