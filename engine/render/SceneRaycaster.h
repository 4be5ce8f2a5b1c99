#pragma once
// Pointer hits in the 3D scene: the colliders under a screen point, seen through the main camera,
// nearest first. The UI raycaster goes before it, so a widget over a collider takes the press.

#include "engine/input/EventSystem.h"

namespace engine {

class SceneRaycaster : public Raycaster {
 public:
  void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) override;
  int Priority() const override { return 100; }

 private:
  struct Hit {
    float distance;
    Ref<GameObject> object;
    Vector3 point;
  };
  std::vector<Hit> hits_;  // reused between calls
};

}  // namespace engine
