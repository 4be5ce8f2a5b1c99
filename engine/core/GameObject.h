#pragma once
// A named node of the scene graph: tag, layer, activation, a Transform and components.
// The World owns every game object; game code holds them through Ref<GameObject>.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  /// Creates an object in the scene being built (or the active scene), under `parent` if given.
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; children follow in the hierarchy. Runs Awake/OnEnable/OnDisable.
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  /// The scene this object belongs to (its root's scene).
  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  /// First component of type T on this object, or nullptr. Components being destroyed still count.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// On this object or below it, depth first in child order. Inactive objects only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
      if (auto* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// On this object or above it.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent())
      if (auto* c = t->gameObject()->template GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  /// Moves whenever a component is added or removed (lets callers keep what they found in the list).
  uint32_t ComponentsVersion() const { return componentsVersion_; }
  /// GetComponent<T> for a lookup made every frame on many objects (the UI layout walk): the
  /// answer is kept until the components change. Four types per object are kept at once (a
  /// widget is asked for its rect transform, its canvas and its graphic).
  template <class T>
  T* GetComponentCached() const {
    if (cachedVersion_ != componentsVersion_) {
      for (CachedLookup& c : cached_) c = CachedLookup{};
      cachedVersion_ = componentsVersion_;
    }
    for (const CachedLookup& c : cached_)
      if (c.type == &typeid(T)) return static_cast<T*>(c.component);
    T* found = GetComponent<T>();
    cachedNext_ = static_cast<uint8_t>((cachedNext_ + 1) % kCachedLookups);
    cached_[cachedNext_] = CachedLookup{&typeid(T), found};
    return found;
  }

  /// Marks an object or component for destruction at the end of this frame (or after `delay` s).
  static void Destroy(Object* object, float delay = 0.0f);
  /// Destroys at once. Only for editor-style set-up and teardown.
  static void DestroyImmediate(Object* object);
  /// Moves a root object (or the root of its hierarchy) to the persistent scene.
  static void DontDestroyOnLoad(GameObject* object);
  /// First active object with this name in the loaded scenes.
  static GameObject* Find(const std::string& name);

 private:
  friend class World;
  friend class Transform;
  friend class Behaviour;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_->Children())
      child->gameObject()->template CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  uint32_t componentsVersion_ = 0;
  struct CachedLookup {
    const std::type_info* type = nullptr;
    Component* component = nullptr;
  };
  mutable uint32_t cachedVersion_ = ~0u;
  mutable uint8_t cachedNext_ = 0;
  static constexpr int kCachedLookups = 4;
  mutable CachedLookup cached_[kCachedLookups];
  Transform* transform_ = nullptr;  // owned in components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  size_t worldIndex_ = 0;   // slot in the World's object list
};

}  // namespace engine
