/*
 * Answers where agents may stand and hands out paths, by turning world points into a surface's
 * local XZ plane, asking its cut cells, and turning the answers back. Editing the rectangles or
 * the clearance only marks the cells stale, and the next query that reaches Area() cuts them
 * again. The NavMesh queries run over the surfaces registered with the current NavAgents and
 * compare them by squared horizontal world distance.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgents.h"

namespace engine {
namespace {
const std::vector<NavMeshSurface*>& Surfaces() { return NavAgents::Current().Surfaces(); }

bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

NavRect Centred(const Vector2& center, const Vector2& size) {
  // The sign of a size is dropped, so min never exceeds max: center (0, 0) with size (-4, 2) gives
  // (-2, -1) to (2, 1).
  const Vector2 half = glm::abs(size) * 0.5f;
  return {center - half, center + half};
}
}  // namespace

NavMeshSurface& NavMeshSurface::AddRect(const Vector2& center, const Vector2& size) {
  floor_.push_back(Centred(center, size));
  dirty_ = true;
  return *this;
}

NavMeshSurface& NavMeshSurface::AddHole(const Vector2& center, const Vector2& size) {
  holes_.push_back(Centred(center, size));
  dirty_ = true;
  return *this;
}

void NavMeshSurface::SetClearance(float clearance) {
  clearance_ = std::isfinite(clearance) ? std::max(0.0f, clearance) : 0.0f;
  dirty_ = true;
}

const WalkableArea& NavMeshSurface::Area() const {
  if (dirty_) {
    // Cleared before the build, so a set of rectangles that fails to build is warned about once
    // per change, not on every query.
    dirty_ = false;
    if (!area_.Build(floor_, holes_, clearance_))
      Log::Warning("NavMeshSurface on '" + Name() + "': " + std::to_string(floor_.size() + holes_.size()) +
                   " rectangles, more than " + std::to_string(WalkableArea::kMaxRects) + "; nothing is walkable");
  }
  return area_;
}

Vector2 NavMeshSurface::ToLocal(const Vector3& world) const {
  const Vector3 local = transform()->InverseTransformPoint(world);
  return {local.x, local.z};
}

Vector3 NavMeshSurface::ToWorld(const Vector2& local, float height) const {
  // Local height is taken as 0 and the result is then overwritten, so the caller's height survives
  // the round trip.
  Vector3 world = transform()->TransformPoint({local.x, 0, local.y});
  world.y = height;
  return world;
}

bool NavMeshSurface::Contains(const Vector3& worldPoint) const {
  return Finite(worldPoint) && Area().Locate(ToLocal(worldPoint)) >= 0;
}

bool NavMeshSurface::ClosestPoint(const Vector3& worldPoint, Vector3& closest, float& sqrDistance) const {
  if (!Finite(worldPoint)) return false;
  Vector2 local;
  if (Area().Nearest(ToLocal(worldPoint), local) < 0) return false;
  closest = ToWorld(local, worldPoint.y);
  // Measured after the return to world space, so surfaces with different scales compare in the
  // same units.
  const float dx = closest.x - worldPoint.x, dz = closest.z - worldPoint.z;
  sqrDistance = dx * dx + dz * dz;
  return true;
}

NavPathfinder::Result NavMeshSurface::FindPath(const Vector3& start, const Vector3& goal, NavPathfinder& search,
                                               std::vector<Vector2>& scratch, std::vector<Vector3>& corners) const {
  corners.clear();
  if (!Finite(start) || !Finite(goal)) return NavPathfinder::Result::None;
  const NavPathfinder::Result r = search.FindPath(Area(), ToLocal(start), ToLocal(goal), scratch);
  // Sized by the capacity of scratch, not its count, so a buffer the caller keeps seldom has to
  // grow on later, longer paths.
  corners.reserve(scratch.capacity());
  for (const Vector2& c : scratch) corners.push_back(ToWorld(c, start.y));
  return r;
}

const std::vector<NavMeshSurface*>& NavMeshSurface::Active() { return Surfaces(); }

void NavMeshSurface::OnEnable() {
  if (!registeredWith_) {
    registeredWith_ = &NavAgents::Current();
    registeredWith_->AddSurface(this);
  }
}

void NavMeshSurface::OnDisable() {
  // Leaves the state it joined, which need not be the current one by now.
  if (registeredWith_) registeredWith_->RemoveSurface(this);
  registeredWith_ = nullptr;
}

NavMeshSurface::~NavMeshSurface() {
  if (registeredWith_) registeredWith_->RemoveSurface(this);
}

const NavMeshSurface* NavMesh::SurfaceNear(const Vector3& point) {
  const NavMeshSurface* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const NavMeshSurface* s : Surfaces()) {
    Vector3 c;
    float d;
    // On a tie the surface listed first stays the best.
    if (!s->ClosestPoint(point, c, d) || d >= bestDistance) continue;
    best = s;
    bestDistance = d;
    if (d == 0) break;
  }
  return best;
}

Vector3 NavMesh::ClampToWalkable(const Vector3& point) {
  const NavMeshSurface* s = SurfaceNear(point);
  Vector3 c;
  float d;
  if (!s || !s->ClosestPoint(point, c, d)) return point;
  return d == 0 ? point : c;
}

bool NavMesh::IsWalkable(const Vector3& point) {
  bool any = false;
  for (const NavMeshSurface* s : Surfaces()) {
    // Surfaces without cells don't count as ground: if all are empty, every point is walkable, as
    // with no surface.
    if (s->Area().Empty()) continue;
    any = true;
    if (s->Contains(point)) return true;
  }
  return !any;
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, Vector3& out) {
  if (!Finite(point)) return false;
  const NavMeshSurface* s = SurfaceNear(point);
  if (!s) {
    // No ground declared anywhere: everything is walkable, as for a run without a finish floor.
    out = point;
    return true;
  }
  Vector3 c;
  float d;
  // Both sides are squared: with maxDistance 2, a point 1.5 away gives 2.25 against 4 and passes.
  if (!s->ClosestPoint(point, c, d) || d > maxDistance * maxDistance) return false;
  out = d == 0 ? point : c;
  return true;
}

}  // namespace engine
