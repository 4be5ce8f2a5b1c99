#include "engine/render/SceneRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace engine {

void SceneRaycaster::Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) {
  Camera* cam = Camera::main();
  if (!cam) return;
  const Ray ray = cam->ScreenPointToRay(screenPoint);
  const float reach = cam->farClipPlane - cam->nearClipPlane;
  hits_.clear();
  RaycastHit h;
  for (Collider* c : Collider::All()) {
    if (!c->IsActive() || !c->Raycast(ray, reach, h)) continue;
    hits_.push_back({h.distance, c->gameObject(), h.point});
  }
  std::stable_sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  for (const Hit& hit : hits_) out.push_back({hit.object, hit.point});
}

}  // namespace engine
