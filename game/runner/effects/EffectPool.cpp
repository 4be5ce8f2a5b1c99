#include "game/runner/effects/EffectPool.h"

#include "engine/core/RunState.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace Kelvana {

namespace {
// Walks the copy as Instantiate woke it (each object, then its children), so that the systems
// draw in the same order as in a new copy.
void ReseedBelow(engine::Transform* node) {
  for (const auto& component : node->gameObject()->Components())
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(component.get())) system->Reseed();
  for (int i = 0; i < node->ChildCount(); ++i) ReseedBelow(node->GetChild(i));
}
}  // namespace

// The run's own: a new run starts afresh.
EffectPool& EffectPool::Current() { return engine::RunLocal<EffectPool>(); }

engine::GameObject* EffectPool::Play(const std::string& name, engine::Transform* parent) {
  for (Copy& copy : _copies) {
    engine::GameObject* root = copy.root.Get();
    if (!root || root->ActiveSelf() || copy.name != name || copy.parent.Get() != parent) continue;
    if (parent == nullptr && root->transform()->Parent() != nullptr) continue;
    ReseedBelow(root->transform());
    root->SetActive(true);
    return root;
  }
  engine::GameObject* made = engine::Templates::Instantiate(name, engine::Json::object(), parent);
  if (_copies.capacity() == 0) _copies.reserve(64);  // more than a run plays at once
  // Copies whose parent is gone are dropped here, where a copy is made anyway.
  std::erase_if(_copies, [](const Copy& c) { return !c.root; });
  _copies.push_back(Copy{name, made, parent});
  return made;
}

}  // namespace Kelvana
