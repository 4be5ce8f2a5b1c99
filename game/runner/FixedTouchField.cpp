/*
 * Pointer events only record the press state; the per-frame update turns it into a delta for
 * others to poll.
 */
#include "game/runner/FixedTouchField.h"

#include "engine/input/Input.h"

void FixedTouchField::OnPointerDown(engine::PointerEventData& e) {
  Pressed = true;
  PointerId = e.pointerId;
  // Starting from the press point keeps the first delta from spanning the gap since the previous
  // drag.
  PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(engine::PointerEventData&) { Pressed = false; }

void FixedTouchField::Update() {
  if (!Pressed) {
    TouchDist = {0, 0};
    return;
  }
  engine::Vector2 now;
  if (PointerId >= 0 && PointerId < engine::Input::TouchCount())
    now = engine::Input::GetTouch(PointerId).position;
  else
    now = engine::Input::MousePosition();
  TouchDist = now - PointerOld;
  PointerOld = now;
}
