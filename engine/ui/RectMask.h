#pragma once
// Clips the widgets below it to its own rectangle: they are drawn and hit by the pointer only
// inside it (a scroll view's viewport). Masks nest: a widget shows where all masks above it meet.
// The clip is the rectangle's screen bounding box, exact for the unrotated rectangles it is used on.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Graphic;

class RectMask : public Behaviour {
 public:
  void Awake() override;
  /// Whether an enabled mask at or above `g` leaves the screen point outside it.
  static bool Hides(const Graphic& g, const Vector2& screen);
};

}  // namespace engine
