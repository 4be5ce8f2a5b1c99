/*
 * Sends one finger through down, move and up on a real Runtime with a single button on a canvas,
 * one frame per event. After each frame the mouse queries must give the state and position of the
 * finger, and at the end the button's listener must have run once.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

using namespace engine;

// The first finger answers the mouse queries too, and a tap on a button clicks it once, not once
// for the finger and again for the echoed mouse.
TEST(FirstFingerMouse, FingerDrivesMouseQueriesAndClicksOnce) {
  Runtime world;
  world.GetInput().SetScreenSize(1080, 1920);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  GameObject* go = GameObject::Create("Button", canvas->transform());
  go->AddComponent<Image>()->rectTransform()->Place({0.5f, 0.5f}, {400, 200});
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  world.Frame(1.0 / 60);

  auto queue = [&](InputEvent::Type type, Vector2 p) { world.GetInput().Queue({type, p, 7, KeyCode::None}); };
  queue(InputEvent::Type::TouchDown, {540, 960});
  world.Frame(1.0 / 60);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(540, 960));
  // The finger moves by (20, 10), which stays inside the 400×200 button around (540, 960), so the
  // release still counts as a click.
  queue(InputEvent::Type::TouchMove, {560, 970});
  world.Frame(1.0 / 60);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(560, 970));
  queue(InputEvent::Type::TouchUp, {560, 970});
  world.Frame(1.0 / 60);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(clicks, 1);
  // An ended touch is still listed in the frame of its release, so the list is empty one frame
  // later.
  world.Frame(1.0 / 60);
  EXPECT_EQ(Input::TouchCount(), 0);
}
