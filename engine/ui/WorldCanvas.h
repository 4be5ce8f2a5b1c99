#pragma once
// A small canvas that stands in the world: health bars and labels over fighters. Its elements
// (images, labels) are laid out as on a screen canvas, inside the rect of the canvas object's
// RectTransform (added on Awake if missing; its sizeDelta is the canvas size in canvas units).
//
// It sits at its object's world position and always faces the camera, upright on the screen,
// whichever way its object turns; `worldScale` world units per canvas unit, so it shrinks with
// distance like the 3D view around it. It is drawn over the 3D view and under the screen
// canvases, farther canvases first. It takes no pointer input: a press on a bar goes to the
// fighter under it, as the 3D pointer rules expect.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Camera;
class RectTransform;

class WorldCanvas : public Behaviour {
 public:
  /// World units per canvas unit: a 100-unit bar with 0.01 is one world unit wide.
  float worldScale = 0.01f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~WorldCanvas() override;

  RectTransform* rectTransform() const;
  /// The matrix from world space to screen pixels (origin lower-left) that places this canvas's
  /// elements as `camera` sees them, and the canvas's distance in front of the camera. False
  /// when the canvas is behind the camera or too close to it to be drawn.
  bool ScreenMatrix(const Camera& camera, Matrix4& toScreen, float& depth) const;

  /// Enabled world canvases on active objects, in the order they became so.
  static const std::vector<WorldCanvas*>& Active();

 private:
  bool listed_ = false;
};

}  // namespace engine
