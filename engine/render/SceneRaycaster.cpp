#include "engine/render/SceneRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace engine {

void SceneRaycaster::Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) {
  Camera* cam = Camera::main();
  if (!cam) return;
  const Ray ray = cam->ScreenPointToRay(screenPoint);
  const float reach = cam->farClipPlane - cam->nearClipPlane;
  // Nearest hit only, over every layer but the one pointer presses pass through.
  if (const auto hit = Physics::Raycast(ray, reach, Physics::DefaultRaycastLayers, true))
    out.push_back({hit->collider->gameObject(), hit->point});
}

}  // namespace engine
