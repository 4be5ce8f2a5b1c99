#pragma once
// The base of every service component that must exist exactly once. Instance() finds the one in
// the loaded scenes, or makes one on a new object that survives scene loads. Once any component
// of the type has been destroyed, or the application quits, Instance() yields none (with a
// warning) for the rest of the run, so late callers during teardown never resurrect a service.
//
// A derived class that overrides OnDestroy or OnApplicationQuit must call the base version.

#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Kelvana {

/// The type's full name with its namespace, dot separated ("Kelvana.GameManager").
std::string FullTypeName(const std::type_info& type);

/// Test-only: forgets every singleton instance and clears every shutting-down flag, so each test
/// starts as a fresh application. The flags are per type and live for the process, and a World
/// going away sets them all; a test fixture calls this in SetUp. Never called by the game.
void ResetSingletonsForTests();

namespace detail {
/// Remembers how to reset one singleton type (for ResetSingletonsForTests).
void RegisterSingletonReset(void (*reset)());
}  // namespace detail

template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The one instance of T, found or created; none after destruction or quit.
  static T* Instance() {
    EnsureRegistered();
    if (_shuttingDown) {
      engine::Log::Warning("[Singleton] Instance '" + TypeName() + "' already destroyed. Returning null.");
      return nullptr;
    }
    // Recursive: the new component's Awake may itself ask for the instance.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!_instance) _instance = engine::World::Current().FindObjectOfType<T>();
    if (!_instance) {
      engine::GameObject* go = engine::GameObject::Create();
      T* created = go->AddComponent<T>();
      // Awake may already have found it (or a later call may have lost it); keep what lives.
      if (!_instance) _instance = created;
      go->SetName(TypeName() + " (Singleton)");
      engine::GameObject::DontDestroyOnLoad(go);
    }
    return _instance.Get();
  }

  void OnDestroy() override { _shuttingDown = true; }
  void OnApplicationQuit() override { _shuttingDown = true; }

  /// Test-only: see ResetSingletonsForTests.
  static void ResetForTests() {
    _shuttingDown = false;
    _instance = nullptr;
  }

 protected:
  Singleton() { EnsureRegistered(); }

 private:
  static const std::string& TypeName() {
    static const std::string name = FullTypeName(typeid(T));
    return name;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static void EnsureRegistered() {
    static const bool registered = (detail::RegisterSingletonReset(&Singleton::ResetForTests), true);
    (void)registered;
  }

  static inline bool _shuttingDown = false;
  static inline engine::Ref<T> _instance;
};

}  // namespace Kelvana
