#pragma once
// The ground agents may walk on: floor rectangles minus hole rectangles on an object's local XZ
// plane, cut into convex cells (WalkableArea) the first time they are needed after a change.
// Agents keep inside the union of every enabled surface; with no surface at all the ground is
// unbounded. Height is not modelled: agents walk on the plane they stand on, and a surface only
// bounds x and z. Surfaces do not join: a path stays on the surface it starts on.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/nav/NavPathfinder.h"
#include "engine/nav/WalkableArea.h"

namespace engine {

class NavAgents;

class NavMeshSurface : public Behaviour {
 public:
  /// Adds a walkable rectangle of `size` (x, z) centred on `center` (x, z), in local units.
  NavMeshSurface& AddRect(const Vector2& center, const Vector2& size);
  /// Cuts a rectangle out of the floor (an obstacle or a gap), in local units.
  NavMeshSurface& AddHole(const Vector2& center, const Vector2& size);
  /// How far paths keep from holes, in local units: holes are grown by it on every side.
  void SetClearance(float clearance);
  float Clearance() const { return clearance_; }
  const std::vector<NavRect>& Floor() const { return floor_; }
  const std::vector<NavRect>& Holes() const { return holes_; }
  /// The cells, cut again if the rectangles changed.
  const WalkableArea& Area() const;

  /// True when `worldPoint` lies over the walkable ground (its height is ignored).
  bool Contains(const Vector3& worldPoint) const;
  /// The walkable point nearest to `worldPoint` in x/z, at the height of `worldPoint`, and its
  /// squared horizontal distance. False when the surface has no walkable ground.
  bool ClosestPoint(const Vector3& worldPoint, Vector3& closest, float& sqrDistance) const;
  /// Path corners in world space (height of `start`) from `start` to `goal` over this surface.
  NavPathfinder::Result FindPath(const Vector3& start, const Vector3& goal, NavPathfinder& search,
                                 std::vector<Vector2>& scratch, std::vector<Vector3>& corners) const;

  /// Enabled surfaces on active objects.
  static const std::vector<NavMeshSurface*>& Active();

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshSurface() override;

 private:
  Vector2 ToLocal(const Vector3& world) const;
  Vector3 ToWorld(const Vector2& local, float height) const;

  std::vector<NavRect> floor_, holes_;
  float clearance_ = 0;
  mutable WalkableArea area_;
  mutable bool dirty_ = true;
  NavAgents* registeredWith_ = nullptr;  // the navigation state listing it while enabled
};

/// Queries over all enabled surfaces.
class NavMesh {
 public:
  /// The walkable point nearest to `point`: itself when it is walkable, when no surface exists,
  /// or when it is not finite.
  static Vector3 ClampToWalkable(const Vector3& point);
  /// True when `point` is over some surface, or when there is none.
  static bool IsWalkable(const Vector3& point);
  /// The walkable point nearest to `point` if it lies within `maxDistance` (horizontally); false
  /// when none does. With no surface at all every finite point is its own answer.
  static bool SamplePosition(const Vector3& point, float maxDistance, Vector3& out);
  /// The surface whose ground is nearest to `point`, or null when there is none.
  static const NavMeshSurface* SurfaceNear(const Vector3& point);
};

}  // namespace engine
