#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::vector<Collider*>& Registry() {
  static std::vector<Collider*> r;
  return r;
}
}  // namespace

const std::vector<Collider*>& Collider::All() { return Registry(); }

Collider::Collider() {
  registryIndex_ = static_cast<long>(Registry().size());
  Registry().push_back(this);
}

Collider::~Collider() {
  auto& r = Registry();
  const size_t i = static_cast<size_t>(registryIndex_);
  r[i] = r.back();
  r[i]->registryIndex_ = registryIndex_;
  r.pop_back();
}

bool Collider::IsActive() const { return enabled && !IsDestroying() && gameObject()->ActiveInHierarchy(); }

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  // Slab test in the box's local space, where it is axis-aligned; distances come back in world units.
  const Matrix4& toWorld = transform()->LocalToWorldMatrix();
  const Matrix4 toLocal = glm::inverse(toWorld);
  const Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1)) - center;
  const Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0));
  const Vector3 half = glm::abs(size) * 0.5f;
  float tNear = -Physics::Infinity, tFar = Physics::Infinity;
  int axis = -1;
  float sign = 1;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -half[a] || o[a] > half[a]) return false;
      continue;
    }
    float t1 = (-half[a] - o[a]) / d[a], t2 = (half[a] - o[a]) / d[a];
    float s = -1;
    if (t1 > t2) std::swap(t1, t2), s = 1;
    if (t1 > tNear) tNear = t1, axis = a, sign = s;
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  if (tFar < 0) return false;
  const float t = tNear >= 0 ? tNear : 0;  // a ray starting inside hits at its origin
  const Vector3 localPoint = o + d * t + center;
  const Vector3 worldPoint = Vector3(toWorld * Vector4(localPoint, 1));
  const float distance = glm::length(worldPoint - ray.origin);
  if (distance > maxDistance) return false;
  Vector3 n{0, 0, 0};
  if (axis >= 0 && tNear >= 0) n[axis] = sign;
  else n = -ray.direction;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.point = worldPoint;
  hit.normal = axis >= 0 && tNear >= 0 ? glm::normalize(Vector3(glm::transpose(toLocal) * Vector4(n, 0))) : n;
  hit.distance = distance;
  return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Vector3 c = transform()->TransformPoint(center);
  const Vector3 s = glm::abs(transform()->LossyScale());
  const float r = radius * std::max({s.x, s.y, s.z});
  const Vector3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  const float sq = std::sqrt(disc);
  float t = -b - sq;
  if (t < 0) t = -b + sq < 0 ? -1 : 0;  // inside the sphere: hit at the origin
  if (t < 0 || t > maxDistance) return false;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.point = ray.GetPoint(t);
  hit.normal = t > 0 ? glm::normalize(hit.point - c) : -ray.direction;
  hit.distance = t;
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  bool any = false;
  RaycastHit h;
  for (Collider* c : Collider::All()) {
    if (!c->IsActive() || (c->isTrigger && !hitTriggers)) continue;
    if (!c->Raycast(ray, maxDistance, h)) continue;
    if (!any || h.distance < hit.distance) hit = h;
    any = true;
  }
  return any;
}

}  // namespace engine
