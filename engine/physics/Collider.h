#pragma once
// Collider shapes and ray queries against them. This is the part of physics that pointer events
// need (what lies under the finger in the 3D scene); contacts and bodies build on the same
// components.

#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;

/// A half-line: origin and a unit direction.
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Where a ray met a collider.
struct RaycastHit {
  Collider* collider = nullptr;  // valid inside the call that produced the hit
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
};

/// A volume on an object. Disabled colliders and colliders of inactive objects are never hit.
class Collider : public Component {
 public:
  /// Switches the collider off without removing it.
  bool enabled = true;
  /// A trigger volume reports overlaps instead of blocking.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space.
  Vector3 center{0, 0, 0};

  Collider();
  ~Collider() override;

  /// Enabled and on an object active in the hierarchy.
  bool IsActive() const;
  /// The nearest point where `ray` enters this shape within `maxDistance`, if any.
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

  /// Every collider that exists, in no particular order (inactive ones included).
  static const std::vector<Collider*>& All();

 private:
  long registryIndex_ = -1;
};

/// A box of `size` (local units) around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

/// A sphere of `radius` around `center`; the radius grows with the object's largest scale axis.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  /// The nearest active collider along `ray`. Triggers count unless `hitTriggers` is false.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, bool hitTriggers = true);
};

}  // namespace engine
