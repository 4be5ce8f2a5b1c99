#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsStep.h"

namespace engine {
namespace {
std::vector<Rigidbody*>& Registry() {
  static std::vector<Rigidbody*> r;
  return r;
}
}  // namespace

const std::vector<Rigidbody*>& Rigidbody::All() { return Registry(); }

Rigidbody::Rigidbody() {
  registryIndex_ = static_cast<long>(Registry().size());
  Registry().push_back(this);
  ++PhysicsStep::bodyVersion;
}

Rigidbody::~Rigidbody() {
  auto& r = Registry();
  const size_t i = static_cast<size_t>(registryIndex_);
  r[i] = r.back();
  r[i]->registryIndex_ = registryIndex_;
  r.pop_back();
  ++PhysicsStep::bodyVersion;
}

void Rigidbody::Awake() { PhysicsStep::Install(); }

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
