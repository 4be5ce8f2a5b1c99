#pragma once
// One run of the engine: its World (objects, scenes, the run's state) and every subsystem that
// moves it, owned by the run, and the frame that calls each of them in turn (Frame, top to
// bottom). A run is current on the thread that made it; two runs on two threads share nothing.
// Runtime::Scope switches one thread between live runs.

#include "engine/core/World.h"

namespace engine {

class Input;
class EventSystem;
class PhysicsWorld;
class TweenManager;
class SplineFollowers;
class NavAgents;
class Animators;
class Renderer;

class Runtime : public World {
 public:
  explicit Runtime(WorldOptions options = {});
  ~Runtime() override;

  /// The Runtime current on this thread (throws std::logic_error when the current World is not
  /// one).
  static Runtime& Current();

  /// Runs one frame that took `realDeltaSeconds` of real time.
  void Frame(double realDeltaSeconds);

  /// After the quit messages and hooks: writes the settings, stops the tweens, destroys
  /// everything. Idempotent.
  void Shutdown() override;

  Input& GetInput() { return input_; }
  EventSystem& GetEventSystem() { return events_; }
  PhysicsWorld& Physics() { return physics_; }
  TweenManager& Tweens() { return tweens_; }
  SplineFollowers& Followers() { return followers_; }
  NavAgents& Agents() { return agents_; }
  Animators& GetAnimators() { return animators_; }

  /// The renderer that draws each frame (window host and offscreen shots); null draws nothing.
  /// The caller keeps it alive while it is set.
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }

  /// Makes `run` current on this thread for the scope's lifetime (scopes nest).
  class Scope {
   public:
    explicit Scope(Runtime& run);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RunState::Scope state_;
    TweenManager* previousTweens_;
  };

 private:
  void FixedSteps();

  // The run's own instances (in its state, where their static calls find them).
  Input& input_;
  EventSystem& events_;
  PhysicsWorld& physics_;
  TweenManager& tweens_;
  SplineFollowers& followers_;
  NavAgents& agents_;
  Animators& animators_;
  Renderer* renderer_ = nullptr;
};

}  // namespace engine
