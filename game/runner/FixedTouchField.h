#pragma once
// The full-screen steering panel: measures how far the finger moved since the previous frame.
// It reads the touch the press came from (the mouse when the press came from it, or when that
// touch is gone), so a drag keeps steering wherever the finger goes after the press.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/input/PointerEvents.h"
#include "engine/math/Math.h"

class FixedTouchField : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  engine::Vector2 TouchDist{0, 0};   // pointer movement since the previous frame; (0, 0) unpressed
  engine::Vector2 PointerOld{0, 0};  // pointer position at the previous frame
  std::int32_t PointerId = 0;        // the pointer that pressed the panel (mouse −1, touches 0, 1, …)
  bool Pressed = false;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Update() override;
};
