// Board units under the pointer as a player meets them: real mouse events through the input
// system and the pointer routing. A widget over a unit takes the press; the run's see-through
// screen parts and the units' own health bars do not; the target is chosen at the press, and a
// window that loses focus mid-drag releases the unit as a lifted finger would.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/WorldCanvas.h"
#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;

class BoardPointerTest : public BoardFixture {
 protected:
  /// A screen canvas over the board with one image of `size` pixels at `at`, a raycast target
  /// or not.
  engine::Image* Overlay(const Vector2& at, const Vector2& size, bool target) {
    engine::GameObject* canvasGo = engine::GameObject::Create("Overlay");
    canvasGo->AddComponent<engine::RectTransform>();
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1080, 1920};
    engine::GameObject* go = engine::GameObject::Create("Panel", canvasGo->transform());
    go->AddComponent<engine::RectTransform>()->Place({0, 0}, size, at);
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget = target;
    return image;
  }
  static float Gap(const Vector3& a, const Vector3& b) { return engine::math::Distance(a, b); }
};

TEST_F(BoardPointerTest, AWidgetOverAUnitTakesThePressAndSeeThroughPartsDoNot) {
  OpenBoard();
  MergeChild::SetcanDrag(true);
  CharFinish1* a = PutShooter(0, 2);
  Frames(2);
  const Vector2 at = ScreenOf(a->transform()->Position());

  // A button right over the unit: the press, the drag and the click are the button's.
  engine::Image* button = Overlay(at, {200, 200}, true);
  int clicks = 0;
  button->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  const Vector3 home = a->transform()->Position();
  Mouse(InputEvent::Type::MouseDown, at);
  Mouse(InputEvent::Type::MouseMove, at + Vector2(30, 0));
  Mouse(InputEvent::Type::MouseMove, at + Vector2(60, 0));
  EXPECT_LT(Gap(a->transform()->Position(), home), 1e-3f) << "the unit stays under the widget";
  Mouse(InputEvent::Type::MouseUp, at + Vector2(20, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(a->canMerge) << "the unit heard no release";

  // The same rectangle as a see-through part of a screen: the unit is dragged through it.
  button->gameObject()->SetActive(false);
  Overlay(at, {1080, 1920}, false);
  DragTo(a, Slot(3)->transform()->Position());
  EXPECT_EQ(a->slotIndex(), 3);
}

TEST_F(BoardPointerTest, AUnitsHealthBarDoesNotCatchThePressMeantForIt) {
  OpenBoard();
  MergeChild::SetcanDrag(true);
  CharFinish1* a = PutShooter(0, 2);
  // A bar over the unit, shown, as at the fight.
  engine::GameObject* bar = engine::GameObject::Create("HealthBar", a->transform());
  bar->transform()->SetLocalPosition({0, 0.5f, 0});
  bar->AddComponent<engine::RectTransform>()->sizeDelta = {100, 16};
  bar->AddComponent<engine::WorldCanvas>();
  engine::GameObject* fill = engine::GameObject::Create("Fill", bar->transform());
  fill->AddComponent<engine::RectTransform>()->Stretch();
  fill->AddComponent<engine::Image>();  // a raycast target, as images are by default
  Frames(2);
  DragTo(a, Slot(3)->transform()->Position());
  EXPECT_EQ(a->slotIndex(), 3);
}

TEST_F(BoardPointerTest, ThePressChoosesTheTargetAndLosingFocusReleasesIt) {
  OpenBoard();
  MergeChild::SetcanDrag(true);
  CharFinish1* a = PutShooter(0, 2);
  CharFinish1* b = PutShooter(2, 4);
  Frames(2);

  // A press on empty ground that moves across a unit drags nothing.
  const Vector3 homeB = b->transform()->Position();
  const Vector2 empty = ScreenOf({0, 0, 36});
  Mouse(InputEvent::Type::MouseDown, empty);
  for (int i = 1; i <= 6; ++i) Mouse(InputEvent::Type::MouseMove, empty + (ScreenOf(homeB) - empty) * (i / 6.0f));
  Mouse(InputEvent::Type::MouseMove, ScreenOf(homeB + Vector3(1, 0, 0)));
  Mouse(InputEvent::Type::MouseUp, ScreenOf(homeB + Vector3(1, 0, 0)));
  EXPECT_LT(Gap(b->transform()->Position(), homeB), 1e-3f);

  // Held off the board when the window loses focus: released there, so it goes back home.
  const Vector3 homeA = a->transform()->Position();
  const Vector2 from = ScreenOf(homeA);
  Mouse(InputEvent::Type::MouseDown, from);
  for (int i = 1; i <= 6; ++i) Mouse(InputEvent::Type::MouseMove, from + (ScreenOf({0, 0, 40}) - from) * (i / 6.0f));
  EXPECT_GT(Gap(a->transform()->Position(), homeA), 3.0f) << "held under the finger";
  Mouse(InputEvent::Type::FocusLost, ScreenOf({0, 0, 40}));
  Frames(4);
  EXPECT_LT(Gap(a->transform()->Position(), homeA), 1e-3f);
  EXPECT_EQ(a->slotIndex(), 0);
}

}  // namespace
}  // namespace boardtest
