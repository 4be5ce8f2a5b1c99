#pragma once
// Components and behaviours, and the lifecycle rules every game rule leans on.
//
// Lifecycle (tested in tests/engine/core/LifecycleTest.cpp):
// - Awake runs once, when the component is added to an object that is active in the hierarchy,
//   or else when that object first becomes active. It runs whether or not the behaviour is enabled.
// - OnEnable runs right after Awake when the behaviour is enabled, and again every time it becomes
//   enabled and active in the hierarchy; OnDisable runs every time it stops being both.
// - Start runs once, just before the first Update, and only while the behaviour is enabled and its
//   object active. Objects created during a frame's Update get Awake at once and Start (then
//   Update) on the next frame.
// - Destroy only marks. At the end of the frame the engine runs OnDisable (if enabled and active)
//   then OnDestroy (only if Awake ever ran), then deletes the object; from then on every Ref to it
//   reads empty.
// - An exception thrown from any hook is caught, logged with the object's name, and the frame goes
//   on with the next hook.

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct PointerEventData;

/// Something attached to a game object.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  /// The owning object's name (for logs).
  const std::string& Name() const;
  bool CompareTag(const std::string& tag) const;

  /// Lifecycle hooks. Plain components only get Awake and OnDestroy.
  virtual void Awake() {}
  virtual void OnDestroy() {}

  bool Awoken() const { return awoken_; }
  /// Whether this is a Behaviour (see AsBehaviour).
  bool IsBehaviour() const { return isBehaviour_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;  // owner; outlives the component
  bool awoken_ = false;
  bool isBehaviour_ = false;  // set once by Behaviour's constructor
};

/// A component with an enabled flag and the per-frame hooks.
class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  virtual void OnEnable() {}
  virtual void Start() {}
  // The base hooks note that they ran: a behaviour that does not override one is called for it
  // once, and the frame leaves it out from then on. An override must not call these.
  virtual void FixedUpdate() { lacksHooks_ |= kLacksFixedUpdate; }
  virtual void Update() { lacksHooks_ |= kLacksUpdate; }
  virtual void LateUpdate() { lacksHooks_ |= kLacksLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  /// Physics messages (delivered by the physics step).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  bool Started() const { return started_; }
  /// Registration order (the order every per-frame hook runs in).
  uint64_t Order() const { return order_; }

 private:
  friend class GameObject;
  friend class World;
  bool enabled_ = true;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable has run and OnDisable not since
  bool inUpdateList_ = false;
  bool listed_ = false;     // in the per-hook lists: enabled and its object active in the hierarchy
  uint64_t order_ = 0;      // registration order: the order the per-hook lists keep
  static constexpr uint8_t kLacksFixedUpdate = 1u << 0;
  static constexpr uint8_t kLacksUpdate = 1u << 1;
  static constexpr uint8_t kLacksLateUpdate = 1u << 2;
  uint8_t lacksHooks_ = 0;
  uint8_t countedIn_ = 0;  // the hook lists whose room counts this behaviour (one bit per hook)
};

/// The component as a behaviour, or nullptr: what dynamic_cast<Behaviour*> answers, for the
/// lifecycle paths that ask it of every component they touch.
inline Behaviour* AsBehaviour(Component* c) { return c && c->IsBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }

}  // namespace engine
