/*
 * Holds what a pool does without knowing its object type: the owner test that turns releases into
 * no-ops during teardown, and the checks that throw.
 */
#include "engine/core/ObjectPool.h"

#include <stdexcept>

namespace engine {

void ObjectPoolBase::SetOwner(Object* owner) {
  owner_ = owner;
  // An empty owner_ alone could mean no owner or a destroyed one; this flag tells OwnerGoing
  // which, so ownerless pools keep accepting objects.
  hasOwner_ = owner != nullptr;
}

bool ObjectPoolBase::OwnerGoing() const {
  if (!hasOwner_) return false;
  const Object* owner = owner_.Get();
  return !owner || owner->IsDestroying();
}

void ObjectPoolBase::CheckConstruction(bool hasCreate, int maxSize) {
  if (!hasCreate) throw std::invalid_argument("ObjectPool: a create action is needed");
  if (maxSize <= 0) throw std::invalid_argument("ObjectPool: maxSize must be above 0");
}

void ObjectPoolBase::ThrowReleasedNothing() { throw std::invalid_argument("ObjectPool: released nothing"); }

void ObjectPoolBase::ThrowReleasedTwice() {
  throw std::logic_error("ObjectPool: released an object that is already in the pool");
}

void ObjectPoolBase::ThrowNoComponent(const std::string& prefab) {
  throw std::runtime_error("ObjectPool: template '" + prefab + "' has no component of the pooled type");
}

}  // namespace engine
