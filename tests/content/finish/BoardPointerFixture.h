#pragma once
// The shipped gameplay scene pressed with real mouse events, as a finger would on the board.

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "tests/content/support/GameplaySceneFixture.h"

namespace contenttest {

class BoardPointerFixture : public GameplaySceneFixture {
 protected:
  /// One mouse event, then the frame that routes it.
  void Mouse(engine::InputEvent::Type type, const engine::Vector2& at) {
    engine::InputEvent e;
    e.type = type;
    e.position = at;
    world->GetInput().Queue(e);
    Frames(1);
  }
  static engine::Vector2 ScreenOf(const engine::Vector3& p) { return engine::Vector2(engine::Camera::main()->WorldToScreenPoint(p)); }
  /// Presses at the world point `from`, drags in eight steps to `to`, releases there and lets the
  /// contacts settle.
  void Drag(const engine::Vector3& from3, const engine::Vector3& to3) {
    const engine::Vector2 from = ScreenOf(from3), to = ScreenOf(to3);
    Mouse(engine::InputEvent::Type::MouseDown, from);
    for (int i = 1; i <= 8; ++i) Mouse(engine::InputEvent::Type::MouseMove, from + (to - from) * (static_cast<float>(i) / 8));
    Mouse(engine::InputEvent::Type::MouseUp, to);
    Frames(4);
  }
};

}  // namespace contenttest
