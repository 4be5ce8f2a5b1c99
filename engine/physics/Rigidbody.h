#pragma once
// A body that takes part in contacts. Dynamic bodies are moved by the physics step (gravity,
// forces, drag, pushed out of what they hit); kinematic ones stay where game code puts them and
// only make their colliders report contacts.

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

  Rigidbody();
  ~Rigidbody() override;

  /// A force in world space.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// A force in the body's own space: it turns with the object's rotation.
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  /// Every body that exists (inactive ones included).
  static const std::vector<Rigidbody*>& All();

  void Awake() override;

 private:
  friend class PhysicsStep;
  float InverseMass() const;
  long registryIndex_ = -1;
  Vector3 pendingAcceleration_{0, 0, 0};  // applied and cleared by the next step
  PhysicsReceivers receivers_;            // for messages of colliders on child objects
};

}  // namespace engine
