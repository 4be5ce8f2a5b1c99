/*
 * Registers each body with the current physics world on construction and unregisters it through
 * world_ on destruction. Forces either change velocity at once or add up in pendingAcceleration_
 * until the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

const std::vector<Rigidbody*>& Rigidbody::All() { return PhysicsWorld::Current().Bodies(); }

Rigidbody::Rigidbody() { PhysicsWorld::Current().Add(this); }

Rigidbody::~Rigidbody() { world_->Remove(this); }

void Rigidbody::Awake() {
  world_->MapBody(this);
}

// The floor keeps the division finite: a mass of 0 or -3 counts as 1e-7, giving about 1e7.
float Rigidbody::InverseMass() const { return 1.0f / std::max(mass, 1e-7f); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: pendingAcceleration_ += force * InverseMass(); break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse: velocity += force * InverseMass(); break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  if (!gameObject()) return;
  AddForce(transform()->TransformDirection(force), mode);
}

}  // namespace engine
