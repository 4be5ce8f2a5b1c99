#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/nav/NavAgents.h"

namespace engine {
namespace {
const std::vector<NavMeshSurface*>& Surfaces() { return NavAgents::Current().Surfaces(); }
}  // namespace

NavMeshSurface& NavMeshSurface::AddRect(const Vector2& center, const Vector2& size) {
  const Vector2 half = glm::abs(size) * 0.5f;
  areas.push_back({center - half, center + half});
  return *this;
}

bool NavMeshSurface::Contains(const Vector3& worldPoint) const {
  const Vector3 local = transform()->InverseTransformPoint(worldPoint);
  for (const auto& r : areas)
    if (local.x >= r.min.x && local.x <= r.max.x && local.z >= r.min.y && local.z <= r.max.y) return true;
  return false;
}

bool NavMeshSurface::ClosestPoint(const Vector3& worldPoint, Vector3& closest, float& sqrDistance) const {
  if (areas.empty()) return false;
  const Vector3 local = transform()->InverseTransformPoint(worldPoint);
  float best = std::numeric_limits<float>::infinity();
  Vector3 bestLocal = local;
  for (const auto& r : areas) {
    const Vector3 c{std::clamp(local.x, r.min.x, r.max.x), local.y, std::clamp(local.z, r.min.y, r.max.y)};
    const Vector3 world = transform()->TransformPoint(c);
    const float dx = world.x - worldPoint.x, dz = world.z - worldPoint.z;
    const float d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      bestLocal = c;
      if (d == 0) break;
    }
  }
  closest = transform()->TransformPoint(bestLocal);
  closest.y = worldPoint.y;
  sqrDistance = best;
  return true;
}

const std::vector<NavMeshSurface*>& NavMeshSurface::Active() { return Surfaces(); }

void NavMeshSurface::OnEnable() {
  if (!registeredWith_) {
    registeredWith_ = &NavAgents::Current();
    registeredWith_->AddSurface(this);
  }
}

void NavMeshSurface::OnDisable() {
  if (registeredWith_) registeredWith_->RemoveSurface(this);
  registeredWith_ = nullptr;
}

NavMeshSurface::~NavMeshSurface() {
  if (registeredWith_) registeredWith_->RemoveSurface(this);
}

Vector3 NavMesh::ClampToWalkable(const Vector3& point) {
  Vector3 best = point;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const NavMeshSurface* s : Surfaces()) {
    Vector3 c;
    float d;
    if (!s->ClosestPoint(point, c, d) || d >= bestDistance) continue;
    best = c;
    bestDistance = d;
    if (d == 0) return point;
  }
  return best;
}

bool NavMesh::IsWalkable(const Vector3& point) {
  bool any = false;
  for (const NavMeshSurface* s : Surfaces()) {
    if (s->areas.empty()) continue;
    any = true;
    if (s->Contains(point)) return true;
  }
  return !any;
}

}  // namespace engine
