#pragma once
// A behaviour that writes every lifecycle call it receives into a shared journal as
// "<object>.<Hook>", and can run a test's action inside any hook. Lifecycle tests step a World
// and compare the journal with the sequence they expect, frame markers included.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine::testing {

using Journal = std::vector<std::string>;

class Probe : public Behaviour {
 public:
  explicit Probe(Journal* journal) : journal_(journal) {}

  /// Runs `action` (once per call of that hook) after the hook has been written down.
  std::map<std::string, std::function<void(Probe&)>> on;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); }

 private:
  void Note(const char* hook) {
    journal_->push_back(Name() + "." + hook);
    if (auto it = on.find(hook); it != on.end() && it->second) {
      auto action = it->second;  // the action may replace itself
      action(*this);
    }
  }
  Journal* journal_;
};

/// A World that steps whole frames of 1/60 s and writes a marker before each into the journal.
struct SteppedWorld {
  Journal journal;  // outlives the world: its teardown still writes OnDestroy calls
  Runtime world;

  /// No fixed steps unless a test asks for them, so journals show only what it looks at.
  SteppedWorld() { world.GetTime().fixedDeltaTime = 1e6f; }

  void Frame(int count = 1, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) {
      journal.push_back("frame " + std::to_string(world.GetTime().frameCount + 1));
      world.Frame(seconds);
    }
  }
  Probe* Add(GameObject* go) { return go->AddComponent<Probe>(&journal); }
  Probe* Make(const std::string& name, Transform* parent = nullptr) { return Add(GameObject::Create(name, parent)); }
  /// The journal so far, then empties it.
  Journal Take() {
    Journal out;
    out.swap(journal);
    return out;
  }
};

}  // namespace engine::testing
