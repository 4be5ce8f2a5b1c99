#pragma once
// The ground agents may walk on: rectangles on an object's local XZ plane. Agents keep inside
// the union of every enabled surface; with no surface at all the ground is unbounded. Height is
// not modelled: agents walk on the plane they stand on, and a surface only bounds x and z.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class NavAgents;

/// An axis-aligned rectangle in a surface's local x/z coordinates.
struct NavRect {
  Vector2 min{0, 0};  // (x, z)
  Vector2 max{0, 0};
};

class NavMeshSurface : public Behaviour {
 public:
  /// Walkable rectangles in local x/z (the object's position, yaw and scale place them).
  std::vector<NavRect> areas;

  /// Adds a rectangle of `size` (x, z) centred on `center` (x, z), in local units.
  NavMeshSurface& AddRect(const Vector2& center, const Vector2& size);
  /// True when `worldPoint` lies over one of the rectangles (its height is ignored).
  bool Contains(const Vector3& worldPoint) const;
  /// The point over this surface nearest to `worldPoint` in x/z, at the height of `worldPoint`,
  /// and its squared horizontal distance. False when the surface has no rectangle.
  bool ClosestPoint(const Vector3& worldPoint, Vector3& closest, float& sqrDistance) const;

  /// Enabled surfaces on active objects.
  static const std::vector<NavMeshSurface*>& Active();

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshSurface() override;

 private:
  NavAgents* registeredWith_ = nullptr;  // the navigation state listing it while enabled
};

/// Queries over all enabled surfaces.
class NavMesh {
 public:
  /// The walkable point nearest to `point`: itself when it is walkable or no surface exists.
  static Vector3 ClampToWalkable(const Vector3& point);
  /// True when `point` is over some surface, or when there is none.
  static bool IsWalkable(const Vector3& point);
};

}  // namespace engine
