#pragma once
// The base of every service component that must exist exactly once in a run. Instance() finds
// the one in the loaded scenes, or makes one on a new object that survives scene loads. Once any
// component of the type has been destroyed, or the application quits, Instance() yields none
// (with a warning) for the rest of the run, so late callers during teardown never resurrect a
// service. The instance and that flag belong to the current run: a new run starts afresh.
//
// A derived class that overrides OnDestroy or OnApplicationQuit must call the base version.

#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"

namespace Kelvana {

/// The type's full name with its namespace, dot separated ("Kelvana.GameManager").
std::string FullTypeName(const std::type_info& type);

template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The one instance of T, found or created; none after destruction or quit.
  static T* Instance() {
    RunShare& run = Run();
    if (run._shuttingDown) {
      engine::Log::Warning("[Singleton] Instance '" + TypeName() + "' already destroyed. Returning null.");
      return nullptr;
    }
    // A run is driven by one thread, so no lock: the new component's Awake may itself ask for
    // the instance, and then finds it.
    // Every T of the run is on the run's list: with none alive and active, the search of every
    // object in the run would find nothing.
    if (!run._instance && AnyLive(run)) run._instance = engine::World::Current().FindObjectOfType<T>();
    if (!run._instance) {
      engine::GameObject* go = engine::GameObject::Create();
      T* created = go->AddComponent<T>();
      // Awake may already have found it (or a later call may have lost it); keep what lives.
      if (!run._instance) run._instance = created;
      go->SetName(TypeName() + " (Singleton)");
      engine::GameObject::DontDestroyOnLoad(go);
    }
    return run._instance.Get();
  }

  void OnDestroy() override { Run()._shuttingDown = true; }
  void OnApplicationQuit() override { Run()._shuttingDown = true; }

 protected:
  Singleton() {
    RunShare& run = Run();
    for (auto& slot : run._made)
      if (!slot) {
        slot = this;
        return;
      }
    run._madeMore = true;
  }

 private:
  // What the run knows of its T.
  struct RunShare {
    bool _shuttingDown = false;
    engine::Ref<T> _instance;
    // The Ts made in the run (each reads empty once gone); with more at once than it holds,
    // every lookup searches.
    engine::Ref<engine::Behaviour> _made[4];
    bool _madeMore = false;
  };
  static bool AnyLive(const RunShare& run) {
    if (run._madeMore) return true;
    for (const auto& r : run._made)
      if (r && !r->IsDestroying() && r->gameObject() && r->gameObject()->ActiveInHierarchy()) return true;
    return false;
  }
  static RunShare& Run() { return engine::RunLocal<RunShare>(); }

  static const std::string& TypeName() {
    static const std::string name = FullTypeName(typeid(T));
    return name;
  }
};

}  // namespace Kelvana
