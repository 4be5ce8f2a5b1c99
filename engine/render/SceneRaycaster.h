#pragma once
// Pointer hits in the 3D scene: the nearest collider under a screen point (triggers included, any
// layer but 2, which presses pass through), seen through the main camera. The UI raycaster goes before it, so a widget over a collider takes the press.

#include "engine/input/EventSystem.h"

namespace engine {

class SceneRaycaster : public Raycaster {
 public:
  void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) override;
  int Priority() const override { return 100; }
};

}  // namespace engine
