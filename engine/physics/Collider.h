#pragma once
// Collider shapes, ray queries against them, and the physics switches that are not per body.
// Pointer events use the ray queries (what lies under the finger in the 3D scene); the contact
// step (PhysicsWorld) turns overlaps of the same colliders into trigger and collision messages.
//
// Contact rules (the dispatch order and the rules of a handler's changes are in PhysicsWorld.h):
// - Two colliders are in contact when their shapes are at most 0.01 units apart (triggers too).
// - A trigger pair (either collider isTrigger) needs a body on one side (dynamic or kinematic,
//   on the collider's own object or on the nearest parent that has one): OnTriggerEnter on the
//   first step that finds them in contact, OnTriggerStay on every later step while they still
//   are, OnTriggerExit on the first step that finds them apart.
// - A solid pair (neither is a trigger) needs a dynamic body on one side: OnCollisionEnter once
//   when the contact starts. Nothing is pushed apart.
// - Colliders of the same body never pair, and layers that ignore each other never pair.
// - Switching a collider off, deactivating or destroying its object ends its pairs silently.

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class PhysicsWorld;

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

/// An axis-aligned box in world space.
struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Extents() const { return (max - min) * 0.5f; }
};

/// What a dynamic body's solid contact reports to each side, about the other side. The pointers
/// are valid during the call only.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  GameObject* gameObject = nullptr;  // its object
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other collider's body, or nullptr for a static collider
  Vector3 point{0, 0, 0};          // a point of the contact, in world space
  Vector3 normal{0, 0, 0};         // unit, pointing from the other collider towards this one
  Vector3 relativeVelocity{0, 0, 0};  // the other body's velocity minus this one's, at first touch
};

/// A collider's volume in world space (what the contact step and the bounds are computed from).
struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Sphere;
  Vector3 center{0, 0, 0};
  Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes
  Vector3 half{0, 0, 0};                                // box: half sizes along them
  float radius = 0;                                     // sphere, capsule
  Vector3 a{0, 0, 0}, b{0, 0, 0};                       // capsule: ends of the core segment
};

/// Which components of an object receive physics messages, remembered between messages (a message
/// goes out for thousands of pairs a step; searching the components each time would dominate).
/// Kept inline, so an object's first contact allocates nothing; an object with more behaviours
/// than fit is searched at every message instead.
struct PhysicsReceivers {
  static constexpr size_t kInline = 6;
  ObjectHandle owner;   // the object the list was made for
  uint32_t version = 0;  // its ComponentsVersion() then
  uint32_t count = 0;    // behaviours in the list
  Behaviour* behaviours[kInline] = {};  // the object's behaviours, in component order
  /// Brings the list up to date with `go`, whose handle and ComponentsVersion() the caller
  /// knows; false when `go` has too many behaviours to remember.
  bool Refresh(const GameObject& go, ObjectHandle handle, uint32_t componentsVersion);
};

/// A collider's own on/off switch. Reads and writes as a bool; a change tells the contact step to
/// look at liveness again (it otherwise trusts what it found until something changes).
class ColliderSwitch {
 public:
  ColliderSwitch(bool on = true) : on_(on) {}
  ColliderSwitch(const ColliderSwitch&) = default;
  ColliderSwitch& operator=(const ColliderSwitch& other) { return *this = static_cast<bool>(other); }
  ColliderSwitch& operator=(bool on) {
    if (on != on_) ObjectTable::NoteChange();
    on_ = on;
    return *this;
  }
  operator bool() const { return on_; }

 private:
  bool on_;
};

/// A volume on an object. Disabled colliders and colliders of inactive objects are never hit.
class Collider : public Component {
 public:
  /// Switches the collider off without removing it.
  ColliderSwitch enabled = true;
  /// A trigger volume reports overlaps instead of blocking.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space.
  Vector3 center{0, 0, 0};

  ~Collider() override;

  /// Enabled, on an object active in the hierarchy, and neither it nor its object (nor a parent)
  /// marked for destruction.
  bool IsActive() const;
  /// Order of creation in the run; never repeats within a run. Orders the messages of a step.
  uint32_t Serial() const { return serial_; }
  /// Whether the world shape is finite (a collider with a non-finite pose takes no part).
  bool HasFinitePose() const;
  /// The nearest point where `ray` enters this shape within `maxDistance`, if any.
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  /// The shape in world space, from the transform (position, rotation and scale).
  virtual void WorldShape(ColliderShape& out) const = 0;
  /// The world-space box around the shape.
  Bounds bounds() const;
  /// The body that moves this collider: on its own object or the nearest parent, else nullptr.
  Rigidbody* AttachedRigidbody() const;

  /// Every collider of the current run, in no particular order (inactive ones included).
  static const std::vector<Collider*>& All();

 protected:
  explicit Collider(ColliderShape::Kind kind);

 private:
  friend class PhysicsWorld;
  /// What the world shape is made of besides the transform: the shape's own settings. Fields a
  /// shape does not have stay zero.
  struct ShapeSettings {
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};
    float radius = 0, height = 0;
    int32_t direction = 0;
  };
  // Not virtual: the contact step reads it for every collider at every step, so it is inlined.
  ShapeSettings Settings() const;
  const ColliderShape::Kind kind_;
  uint32_t serial_ = 0;
  PhysicsWorld* world_ = nullptr;  // the run's physics; outlives every collider of the run
  long registryIndex_ = -1;
  // Bookkeeping of the contact step.
  uint64_t bodyVersion_ = 0;
  Rigidbody* ownBody_ = nullptr;  // a body on the collider's own object, while ownBodyHandle_ resolves
  ObjectHandle ownBodyHandle_;
  Rigidbody* parentBody_ = nullptr;  // the nearest parent's body as last looked up, while its handle resolves
  ObjectHandle parentBodyHandle_;
  uint64_t parentBodyVersion_ = 0;  // the transform's WorldVersion then
  uint64_t parentBodyMapped_ = 0;   // the physics' count of mapped bodies then (0: never looked up)
  bool poseReported_ = false;     // its non-finite pose has been logged (until it is finite again)
  uint64_t pairedAt_ = 0;         // the last physics step in which it was in a pair
  PhysicsReceivers receivers_;

  // The world shape as the contact step last computed it, and what from: it stands while the
  // transform's WorldVersion and the shape's settings are as they were (most colliders of a level
  // stand still). The contact step reads it through CachedShape; bounds() reads it while it stands.
  struct ShapeCache {
    bool valid = false;
    bool finite = false;  // the shape is finite; `box` is set only then
    uint32_t revision = 0;  // moves with every recomputation (a kept proxy copies `box` again then)
    uint64_t transformVersion = 0;
    ShapeSettings settings;
    ColliderShape shape;
    Bounds box;  // around `shape`
    // What the shape was built on besides the origin: a root's local rotation and scale, else
    // the world matrix's first three columns. While they and the settings stand, a move shifts
    // the centre alone (most moving colliders only move), by the same sums a fresh build does.
    bool rootBasis = false;
    float basis[9] = {};
    Vector3 centreTerms[3];  // the centre is origin + [0] + [1] + [2], added in that order
    Vector3 core{0, 0, 0};   // capsule: the ends are the centre - and + this
    Vector3 reach{0, 0, 0};  // box, sphere: `box` is the centre - and + this (set while finite)
  };
  /// The world shape, computed again only when the transform (this collider's) or the settings
  /// changed since.
  const ShapeCache& CachedShape(const Transform& transform);
  /// Whether the cache was computed from this transform version and the current settings.
  bool ShapeStands(uint64_t transformVersion) const;
  void ComputeShape(uint64_t transformVersion, const ShapeSettings& settings);
  ShapeCache shapeCache_;
};

/// A box of `size` (local units) around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  BoxCollider() : Collider(ColliderShape::Kind::Box) {}
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  void WorldShape(ColliderShape& out) const override;
};

/// A sphere of `radius` around `center`; the radius grows with the object's largest scale axis.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  SphereCollider() : Collider(ColliderShape::Kind::Sphere) {}
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  void WorldShape(ColliderShape& out) const override;
};

/// A capsule of total `height` (caps included) along local axis `direction` (0 x, 1 y, 2 z). The
/// height scales with that axis, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  CapsuleCollider() : Collider(ColliderShape::Kind::Capsule) {}
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  void WorldShape(ColliderShape& out) const override;
};

inline Collider::ShapeSettings Collider::Settings() const {
  ShapeSettings s;
  s.center = center;
  switch (kind_) {
    case ColliderShape::Kind::Box: s.size = static_cast<const BoxCollider*>(this)->size; break;
    case ColliderShape::Kind::Sphere: s.radius = static_cast<const SphereCollider*>(this)->radius; break;
    case ColliderShape::Kind::Capsule: {
      const auto* capsule = static_cast<const CapsuleCollider*>(this);
      s.radius = capsule->radius;
      s.height = capsule->height;
      s.direction = capsule->direction;
      break;
    }
  }
  return s;
}

inline const Collider::ShapeCache& Collider::CachedShape(const Transform& transform) {
  const uint64_t version = transform.WorldVersion();
  if (!ShapeStands(version)) ComputeShape(version, Settings());
  return shapeCache_;
}

inline bool Collider::ShapeStands(uint64_t transformVersion) const {
  // Compared bit for bit: a setting written with the value it had keeps the cache, any other
  // write (a NaN included) does not. Read in place, field by field: this runs for every gathered
  // collider at every step, and a kind's other settings are zero on both sides anyway.
  const ShapeCache& c = shapeCache_;
  if (!c.valid || c.transformVersion != transformVersion) return false;
  if (!SameBits(center, c.settings.center)) return false;
  switch (kind_) {
    case ColliderShape::Kind::Box: return SameBits(static_cast<const BoxCollider*>(this)->size, c.settings.size);
    case ColliderShape::Kind::Sphere: return SameBits(static_cast<const SphereCollider*>(this)->radius, c.settings.radius);
    case ColliderShape::Kind::Capsule: {
      const auto* capsule = static_cast<const CapsuleCollider*>(this);
      return SameBits(capsule->radius, c.settings.radius) && SameBits(capsule->height, c.settings.height) &&
             SameBits(capsule->direction, c.settings.direction);
    }
  }
  return false;
}

class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr int LayerCount = 32;
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  /// Layer 2: what pointer presses pass through (trigger volumes that must not swallow them).
  static constexpr int IgnoreRaycastLayer = 2;
  static constexpr uint32_t DefaultRaycastLayers = AllLayers & ~(1u << IgnoreRaycastLayer);

  /// The nearest active collider along `ray` within `maxDistance` on a layer of `layerMask`;
  /// triggers count unless `hitTriggers` is false.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                           uint32_t layerMask = AllLayers, bool hitTriggers = true);
  /// Every such hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                            uint32_t layerMask = AllLayers, bool hitTriggers = true);
  /// The older form: all layers, the hit written into `hit`.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, bool hitTriggers = true);

  /// Whether colliders on layers a and b ignore each other (no contacts, no messages). The matrix
  /// is symmetric; every pair collides at first. Like the other switches here it goes back to its
  /// defaults when the run it was changed in ends.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Acceleration of dynamic bodies that use gravity (default (0, -9.81, 0)).
  static Vector3 Gravity();
  static void SetGravity(const Vector3& gravity);

  /// Runs one physics step of `step` seconds now: moves dynamic bodies, finds contacts, sends the
  /// messages, whatever the automatic switch says. A call from inside a message is ignored.
  static void Simulate(float step);
};

}  // namespace engine
