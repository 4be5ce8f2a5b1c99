#pragma once
// A body that takes part in contacts. Dynamic bodies are moved by the physics step (gravity,
// forces, drag); kinematic ones stay where game code puts them and only make their colliders
// report contacts. Nothing pushes a body out of what it touches: game objects are moved by their
// transforms, and writing a transform teleports its body. `isKinematic` may change at any time;
// the next step reads it.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

/// How AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step: velocity += force / mass × step
  Impulse,         // at once, with mass: velocity += force / mass
  VelocityChange,  // at once, ignoring mass: velocity += force
  Acceleration,    // over the next step, ignoring mass: velocity += force × step
};

/// World axes along which the physics step does not move (or turn) a dynamic body.
enum RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
 public:
  /// Kinematic bodies are not moved by physics, and forces on them are ignored.
  bool isKinematic = false;
  bool useGravity = true;
  /// Kilograms; values at or below zero count as a very light body.
  float mass = 1.0f;
  /// Linear damping per second.
  float drag = 0.0f;
  /// World units per second.
  Vector3 velocity{0, 0, 0};
  /// Radians per second about each world axis.
  Vector3 angularVelocity{0, 0, 0};
  /// RigidbodyConstraints flags: frozen axes keep their position (and rotation) and lose their
  /// velocity along them.
  uint32_t constraints = RigidbodyConstraints::None;

  Rigidbody();
  ~Rigidbody() override;

  /// A force in world space.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// A force in the body's own space, turned by the object's rotation at the call.
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  /// Every body of the current run (inactive ones included).
  static const std::vector<Rigidbody*>& All();

  void Awake() override;

 private:
  friend class PhysicsWorld;
  float InverseMass() const;
  PhysicsWorld* world_ = nullptr;
  const GameObject* mappedObject_ = nullptr;  // the object it is found by, once mapped
  long registryIndex_ = -1;
  uint32_t serial_ = 0;
  Vector3 pendingAcceleration_{0, 0, 0};  // applied and cleared by the next step
  PhysicsReceivers receivers_;            // for messages of colliders on child objects
};

}  // namespace engine
