// Pointer routing: presses land on the topmost widget's handler, releases go back to the press
// target, drags begin past the threshold, and a press target that goes away hears nothing more.

#include <gtest/gtest.h>

#include "tests/engine/ui/UiScene.h"

namespace engine::testing {
namespace {

// Images placed without an offset cover this point, so a press here depends on draw order and
// handlers rather than on position.
constexpr Vector2 kCentre{540, 960};  // screen centre of 1080×1920
constexpr Vector2 kFar{60, 60};       // over no widget

// Each case builds its own scene, presses and releases at one point, and compares the entire
// journal in order, so a stray event on another widget fails as surely as a missing one.
TEST(PointerRouting, APressLandsOnTheTopmostTargetUnderThePointer) {
  struct Case {
    const char* name;
    std::function<void(UiScene&)> build;
    Vector2 at;
    PointerJournal expected;
  };
  const Case cases[] = {
      {"the later sibling draws on top",
       [](UiScene& s) {
         // Both images cover the centre, so sibling order alone decides between them.
         GameObject* c = s.MakeCanvas("canvas");
         s.Listen(s.MakeImage("below", c, {400, 400}));
         s.Listen(s.MakeImage("above", c, {200, 200}));
       },
       kCentre, {"above.Down", "above.Up", "above.Click"}},
      {"outside the top widget the one below is hit",
       [](UiScene& s) {
         // The upper image reaches 100 pixels from the centre and the lower one 200, so a press
         // 150 to the right misses the first and hits the second.
         GameObject* c = s.MakeCanvas("canvas");
         s.Listen(s.MakeImage("below", c, {400, 400}));
         s.Listen(s.MakeImage("above", c, {200, 200}));
       },
       kCentre + Vector2(150, 0), {"below.Down", "below.Up", "below.Click"}},
      {"a higher sorting order wins over creation order",
       [](UiScene& s) {
         // The popup's canvas is made first, so creation order alone would put the screen over it;
         // sorting order 10 against 0 has to win.
         GameObject* front = s.MakeCanvas("front", 10);
         GameObject* back = s.MakeCanvas("back", 0);
         s.Listen(s.MakeImage("popup", front, {200, 200}));
         s.Listen(s.MakeImage("screen", back, {1000, 1000}));
       },
       kCentre, {"popup.Down", "popup.Up", "popup.Click"}},
      {"a child without handlers passes the press to its parent",
       [](UiScene& s) {
         // The icon is what the pointer hits, but it has no probe, so the handler is found by
         // going up to its parent.
         GameObject* c = s.MakeCanvas("canvas");
         GameObject* button = s.MakeImage("button", c, {300, 300});
         s.Listen(button);
         s.MakeImage("icon", button, {100, 100});
       },
       kCentre, {"button.Down", "button.Up", "button.Click"}},
      {"a plain image on top blocks the widget below it",
       [](UiScene& s) {
         // The shield is hit and has no handler, and neither has its canvas. The button is a
         // sibling rather than an ancestor, so it hears nothing and the journal stays empty.
         GameObject* c = s.MakeCanvas("canvas");
         s.Listen(s.MakeImage("button", c, {300, 300}));
         s.MakeImage("shield", c, {1080, 1920});
       },
       kCentre, {}},
      {"labels and non-target images let the press through",
       [](UiScene& s) {
         // The label and the glass both cover the button and come later, so either would swallow
         // the press as the shield does above if it counted as a hit.
         GameObject* c = s.MakeCanvas("canvas");
         s.Listen(s.MakeImage("button", c, {300, 300}));
         GameObject* label = GameObject::Create("label", c->transform());
         label->AddComponent<Label>();
         label->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {600, 600});
         s.MakeImage("glass", c, {600, 600})->GetComponent<Image>()->raycastTarget = false;
       },
       kCentre, {"button.Down", "button.Up", "button.Click"}},
      {"inactive and disabled widgets are not hit",
       [](UiScene& s) {
         // Both 600-pixel images lie over the button and would block it if they were hit: one has
         // its object switched off, the other just its Image component.
         GameObject* c = s.MakeCanvas("canvas");
         s.Listen(s.MakeImage("button", c, {300, 300}));
         s.MakeImage("hidden", c, {600, 600})->SetActive(false);
         s.MakeImage("off", c, {600, 600})->GetComponent<Image>()->SetEnabled(false);
       },
       kCentre, {"button.Down", "button.Up", "button.Click"}},
      {"a disabled handler does not take the press",
       [](UiScene& s) {
         // Here the probe is disabled and the button's image is not, so the image is still hit and
         // the search for a handler goes on to the panel.
         GameObject* c = s.MakeCanvas("canvas");
         GameObject* panel = s.MakeImage("panel", c, {600, 600});
         s.Listen(panel);
         s.Listen(s.MakeImage("button", panel, {300, 300}))->SetEnabled(false);
       },
       kCentre, {"panel.Down", "panel.Up", "panel.Click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    c.build(s);
    s.Press(c.at);
    s.Release(c.at);
    EXPECT_EQ(s.Take(), c.expected);
  }
}

// The release is reported to the widget that took the press wherever the pointer is by then; the
// click needs the pointer to be over that widget still.
TEST(PointerRouting, TheReleaseGoesToThePressTargetAndClicksOnlyOverIt) {
  struct Case {
    const char* name;
    Vector2 releaseAt;
    PointerJournal expected;
  };
  // Widget a reaches 100 pixels from the centre, so 90 to the right is still inside it, while 300
  // to the right is the middle of b.
  const Case cases[] = {
      {"released over it", kCentre + Vector2(90, 0), {"a.Down", "a.Up", "a.Click"}},
      {"released over nothing", kFar, {"a.Down", "a.Up"}},
      {"released over another widget", kCentre + Vector2(300, 0), {"a.Down", "a.Up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    GameObject* canvas = s.MakeCanvas("canvas");
    PointerProbe* a = s.Listen(s.MakeImage("a", canvas, {200, 200}));
    // This one listens too, so a release wrongly routed to the widget under the pointer would show
    // up as b.Up.
    s.Listen(s.MakeImage("b", canvas, {200, 200}, {300, 0}));
    s.Press(kCentre);
    s.Release(c.releaseAt);
    EXPECT_EQ(s.Take(), c.expected);
    EXPECT_EQ(a->lastPointerId, -1) << "the mouse is pointer -1";
  }
}

TEST(PointerRouting, APressTargetThatGoesAwayWhilePressedHearsNothingMore) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> takeAway;
  };
  const Case cases[] = {
      {"destroyed", [](GameObject* go) { GameObject::Destroy(go); }},
      {"deactivated", [](GameObject* go) { go->SetActive(false); }},
      {"its parent deactivated", [](GameObject* go) { go->transform()->Parent()->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    GameObject* canvas = s.MakeCanvas("canvas");
    GameObject* panel = s.MakeImage("panel", canvas, {600, 600});
    // The target sits inside a panel so that the third case can deactivate the parent and leave
    // the target's own active flag alone.
    GameObject* target = s.MakeImage("target", panel, {200, 200});
    s.Listen(target);
    s.Press(kCentre);
    c.takeAway(target);
    // A move of 100 pixels is well past the drag threshold, so a target that was still being
    // tracked would report a BeginDrag here, and an Up on the release.
    s.Move(kCentre + Vector2(0, 100));
    s.Release(kCentre);
    EXPECT_EQ(s.Take(), (PointerJournal{"target.Down"}));
  }
}

TEST(PointerRouting, DragBeginsPastTheThresholdInReferencePixels) {
  struct Case {
    int screenHeight;
    float move;  // pixels from the press point
    bool drags;
  };
  // The threshold is 10 pixels of a 1920-high screen, so 5 pixels on a 960-high one.
  for (Case c : {Case{1920, 9, false}, Case{1920, 11, true}, Case{960, 4, false}, Case{960, 6, true}}) {
    SCOPED_TRACE(::testing::Message() << c.screenHeight << " px high, moved " << c.move);
    // The width keeps the 9:16 shape: 1920 high gives 1080 wide, and 960 high gives 540.
    UiScene s(c.screenHeight * 9 / 16, c.screenHeight);
    GameObject* canvas = s.MakeCanvas("canvas");
    s.Listen(s.MakeImage("knob", canvas, {400, 400}));
    // The centre is worked out from the screen size because kCentre fits just the 1080×1920
    // screen; on the 960-high one it is (270, 480).
    const Vector2 at(static_cast<float>(s.world.GetInput().ScreenWidth()) / 2, static_cast<float>(c.screenHeight) / 2);
    s.Press(at);
    s.Move(at + Vector2(c.move, 0));
    // The second move adds 2 pixels upright. A drag already under way reports it as another Drag
    // however small it is, while in the rows without a drag the distance stays below the
    // threshold: about 9.2 of 10 and 4.5 of 5.
    s.Move(at + Vector2(c.move, 2));
    s.Release(at + Vector2(c.move, 2));
    // The move that crosses the threshold gives both BeginDrag and the first Drag. Dragging does
    // not cancel the click, since the release is still over the knob, and EndDrag comes last.
    if (c.drags)
      EXPECT_EQ(s.Take(), (PointerJournal{"knob.Down", "knob.BeginDrag", "knob.Drag", "knob.Drag", "knob.Up",
                                          "knob.Click", "knob.EndDrag"}));
    else
      EXPECT_EQ(s.Take(), (PointerJournal{"knob.Down", "knob.Up", "knob.Click"}));
  }
}

/// Counts the drags it hears; on its first one it may add another counter to its object.
class DragCounter : public Behaviour, public IDragHandler {
 public:
  int drags = 0;
  bool addsAnotherOnFirstDrag = false;
  // Stays null until the first drag is heard with the flag above set.
  DragCounter* added = nullptr;
  void OnDrag(PointerEventData&) override {
    // The count is 1 on the first call alone, so at most one counter is added. The new one has its
    // own flag off, which ends the chain. The component is added while the drag is being
    // delivered, so the set of handlers changes in the middle of a delivery.
    if (++drags == 1 && addsAnotherOnFirstDrag) added = gameObject()->AddComponent<DragCounter>();
  }
};

// The drag target's handlers are found once per drag; what changes on the object while it is
// dragged must still be heard as if they were looked for on every move.
TEST(PointerRouting, DragHandlersChangedWhileDraggingAreHeard) {
  UiScene s;
  GameObject* knob = s.MakeImage("knob", s.MakeCanvas("canvas"), {400, 400});
  auto* first = knob->AddComponent<DragCounter>();
  first->addsAnotherOnFirstDrag = true;
  s.Press(kCentre);
  // 20 pixels is past the threshold of 10, so this one move begins the drag and delivers the first
  // OnDrag.
  s.Move(kCentre + Vector2(20, 0));
  ASSERT_NE(first->added, nullptr);
  EXPECT_EQ(first->added->drags, 1) << "added during a drag: it hears that same drag";

  // Between two moves of the same drag one handler is switched off and another is added, so a
  // handler list kept unchanged from the start of the drag would give wrong counts below.
  first->SetEnabled(false);
  auto* late = knob->AddComponent<DragCounter>();
  s.Move(kCentre + Vector2(30, 0));
  EXPECT_EQ(first->drags, 1) << "disabled";
  EXPECT_EQ(first->added->drags, 2);
  EXPECT_EQ(late->drags, 1) << "added between drags";

  // The counter goes on from 1 to 2: the move it missed while disabled is not made up for.
  first->SetEnabled(true);
  s.Move(kCentre + Vector2(40, 0));
  EXPECT_EQ(first->drags, 2) << "enabled again";
  s.Release(kCentre + Vector2(40, 0));
}

TEST(PointerRouting, NothingIsDeliveredWhileThePointerRestsAndFocusLossReleases) {
  UiScene s;
  GameObject* canvas = s.MakeCanvas("canvas");
  s.Listen(s.MakeImage("a", canvas, {200, 200}));
  s.Press(kCentre);
  // A frame with no queued events, while the button is held, must add nothing to the journal.
  s.Frame();
  s.Move(kCentre);  // no movement: no drag
  // Take also empties the journal, so the next Take starts with what the focus loss causes.
  EXPECT_EQ(s.Take(), (PointerJournal{"a.Down"}));
  EXPECT_TRUE(s.world.GetEventSystem().IsPointerOverObject(-1));
  // No MouseUp is queued: losing focus has to end the press by itself, for the widget as well as
  // for the raw button state.
  s.Queue(InputEvent::Type::FocusLost, {});
  s.Frame();
  EXPECT_EQ(s.Take()[0], "a.Up");
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(s.world.GetEventSystem().IsPointerOverObject(-1));
}

TEST(PointerRouting, TouchesArePointersZeroAndOneInFingerOrder) {
  UiScene s;
  GameObject* canvas = s.MakeCanvas("canvas");
  PointerProbe* left = s.Listen(s.MakeImage("left", canvas, {200, 200}, {-300, 0}));
  PointerProbe* right = s.Listen(s.MakeImage("right", canvas, {200, 200}, {300, 0}));
  // Backend finger ids are arbitrary; the engine numbers touches as they go down.
  s.Queue(InputEvent::Type::TouchDown, kCentre + Vector2(300, 0), 17);
  // The right finger goes down a frame earlier and becomes 0, although its backend id 17 is higher
  // than 4 and its widget was made second.
  s.Frame();
  s.Queue(InputEvent::Type::TouchDown, kCentre + Vector2(-300, 0), 4);
  s.Frame();
  EXPECT_EQ(right->lastPointerId, 0);
  EXPECT_EQ(left->lastPointerId, 1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_THROW(Input::GetTouch(2), std::out_of_range);

  // Moving 40 pixels passes the drag threshold, which is where left.BeginDrag and left.Drag in the
  // final journal come from.
  s.Queue(InputEvent::Type::TouchMove, kCentre + Vector2(-300, 40), 4);
  s.Frame();
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(0, 40));
  // The other finger had no event in this frame, so it reads as stationary rather than keeping its
  // Began phase.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  s.Queue(InputEvent::Type::TouchUp, kCentre + Vector2(300, 0), 17);
  s.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  s.Frame();
  ASSERT_EQ(Input::TouchCount(), 1) << "an ended touch leaves the list on the next frame";
  // The index is a place in the list and not the finger id: once finger 0 is gone, finger 1 moves
  // to index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  s.Queue(InputEvent::Type::TouchDown, kCentre + Vector2(300, 0), 99);
  s.Frame();
  // The new touch is listed after the finger still held, so id 0 is at index 1.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the lowest free id is handed out again";
  // The left finger is never lifted, so its drag has no Up or EndDrag here.
  EXPECT_EQ(s.Take(), (PointerJournal{"right.Down", "left.Down", "left.BeginDrag", "left.Drag", "right.Up",
                                      "right.Click", "right.Down"}));
}

TEST(PointerRouting, ATapShorterThanAFrameStillPressesAndClicks) {
  // Down and up inside one frame, for the mouse and for a finger.
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "mouse");
    UiScene s;
    PointerProbe* a = s.Listen(s.MakeImage("a", s.MakeCanvas("canvas"), {200, 200}));
    // Both events are queued before a frame runs, so button state read just once at the end of the
    // frame would miss the press.
    s.Queue(touch ? InputEvent::Type::TouchDown : InputEvent::Type::MouseDown, kCentre, 3);
    s.Queue(touch ? InputEvent::Type::TouchUp : InputEvent::Type::MouseUp, kCentre, 3);
    s.Frame();
    // The journal is read after two frames, so the test does not fix which of them delivers the
    // release.
    s.Frame();
    EXPECT_EQ(s.Take(), (PointerJournal{"a.Down", "a.Up", "a.Click"}));
    EXPECT_EQ(a->lastPointerId, touch ? 0 : -1);
  }
}

// Raw queries must report a press even when a widget handles it. The Down and Up queries hold for
// the frame of the change, while the plain ones hold for as long as the button or key is down.
TEST(PointerRouting, RawQueriesCountAPressThatLandsOnAWidget) {
  UiScene s;
  s.Listen(s.MakeImage("a", s.MakeCanvas("canvas"), {200, 200}));
  s.Queue(InputEvent::Type::MouseDown, kCentre);
  s.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::MousePosition(), kCentre);
  s.Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "down lasts one frame";
  EXPECT_TRUE(Input::GetMouseButton(0));
  s.Queue(InputEvent::Type::MouseUp, kCentre);
  s.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  // The key event is filled in by hand and reused: for the release just its type changes, so the
  // key is still Escape.
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = KeyCode::Escape;
  s.world.GetInput().Queue(key);
  s.Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  s.Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  key.type = InputEvent::Type::KeyUp;
  s.world.GetInput().Queue(key);
  s.Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(PointerRouting, AButtonClicksOnlyWhileInteractable) {
  UiScene s;
  GameObject* go = s.MakeImage("button", s.MakeCanvas("canvas"), {200, 200});
  Button* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  s.Press(kCentre);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(button->CurrentTint(), button->pressedTint);
  s.Release(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
  // From here the same press and release must leave the count at 1, and the button shows its
  // disabled tint.
  button->interactable = false;
  s.Press(kCentre);
  s.Release(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->CurrentTint(), button->disabledTint);
}

}  // namespace
}  // namespace engine::testing
