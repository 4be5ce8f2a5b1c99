#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  transform_->gameObject_ = this;
  transform_->awoken_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return World::Current().CreateObject(name, parent);
}

Scene* GameObject::scene() const {
  const Transform* t = transform_;
  while (t->Parent()) t = t->Parent();
  return t->gameObject()->scene_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_ && !IsDestroying()) World::Current().ComponentActivated(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_->Parent();
  UpdateActiveInHierarchy(p ? p->gameObject()->ActiveInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World& w = World::Current();
  // Hooks may add or remove components and children: walk by index over what is there now.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call has done the rest
    Component* c = components_[i].get();
    if (now) w.ComponentActivated(c);
    else w.ComponentDeactivated(c);
  }
  if (transform_->Children().empty()) return;
  // A hook may destroy or move a child meanwhile: hold the children weakly. They go on one
  // scratch stack shared by the whole recursive walk, so pooled objects switching on and off
  // every frame allocate nothing once it has grown; it holds nothing between walks.
  thread_local std::vector<Ref<Transform>> stack;
  const size_t base = stack.size();
  for (Transform* child : transform_->Children()) stack.emplace_back(child);
  const size_t end = stack.size();
  for (size_t i = base; i < end; ++i) {
    const Ref<Transform> child = stack[i];  // a copy: the recursion may grow the stack
    if (!child || child->Parent() != transform_) continue;
    child->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
  }
  stack.resize(base);
}

void GameObject::Destroy(Object* object, float delay) {
  if (!object) return;
  World& w = World::Current();
  if (delay > 0) {
    w.delayedDestroys_.push_back({object->Handle(), w.time_.time + delay});
    return;
  }
  w.MarkForDestroy(object);
}

void GameObject::DestroyImmediate(Object* object) {
  if (object) World::Current().DestroyNow(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  World& w = World::Current();
  GameObject* root = object->transform_->Root()->gameObject();
  Scene* from = root->scene_;
  Scene* to = w.PersistentScene();
  if (from == to) return;
  if (from) std::erase(from->roots_, root);
  root->scene_ = to;
  to->roots_.push_back(root);
}

GameObject* GameObject::Find(const std::string& name) {
  for (const auto& go : World::Current().Objects())
    if (go->ActiveInHierarchy() && !go->IsDestroying() && go->Name() == name) return go.get();
  return nullptr;
}

}  // namespace engine
