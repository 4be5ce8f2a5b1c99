/*
 * Forwards component queries to the owning game object and turns changes of a behaviour's enabled
 * flag into OnEnable and OnDisable calls.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::Name() const { return gameObject_->Name(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && gameObject()->ActiveInHierarchy(); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ObjectTable::NoteChange();  // it may start (or stop) taking part: a waiting Start, contacts
  if (inUpdateList_) World::Current().SyncListed(this);
  if (!Awoken() || !gameObject()->ActiveInHierarchy() || IsDestroying()) return;
  if (enabled && !enableCalled_) {
    // Set before the hook runs: if OnEnable disables its own behaviour, the nested call sees the
    // flag and still runs the matching OnDisable.
    enableCalled_ = true;
    World::Guard(gameObject(), "OnEnable", [this] { OnEnable(); });
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    World::Guard(gameObject(), "OnDisable", [this] { OnDisable(); });
  }
}

}  // namespace engine
