#include "engine/runtime/Runtime.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/anim/Animators.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineFollowers.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

namespace engine {

// The subsystems live in the run's state, so code below the runtime that reaches them through
// their static calls finds this run's instances; they are made here, in a fixed order.
Runtime::Runtime(WorldOptions options)
    : World(options),
      input_(RunLocal<Input>()),
      events_(RunLocal<EventSystem>()),
      physics_(RunLocal<PhysicsWorld>()),
      tweens_(RunLocal<TweenManager>()),
      followers_(RunLocal<SplineFollowers>()),
      agents_(RunLocal<NavAgents>()),
      animators_(RunLocal<Animators>()) {}

Runtime::~Runtime() {
  // The subsystems must outlive the objects' teardown hooks, so the teardown happens here.
  Scope scope(*this);
  Shutdown();
}

Runtime::Scope::Scope(Runtime& run) : state_(run.Run()), previousTweens_(TweenManager::MakeCurrent(&run.tweens_)) {}

Runtime::Scope::~Scope() { TweenManager::MakeCurrent(previousTweens_); }

Runtime& Runtime::Current() {
  auto* runtime = dynamic_cast<Runtime*>(&World::Current());
  if (!runtime) throw std::logic_error("the current World has no runtime");
  return *runtime;
}

// ---------------------------------------------------------------------------------------------
// The frame, top to bottom.

void Runtime::Frame(double realDeltaSeconds) {
  if (IsShutDown()) return;
  const TimeState& t = GetTime();

  // 1. Time.
  AdvanceTime(realDeltaSeconds);

  // 2. Input: this frame's raw state; UI layout, so presses meet widgets where they are drawn;
  //    then pointer events, to UI widgets first and to colliders after.
  input_.BeginFrame();
  Canvas::SyncLayouts();
  events_.Process();

  // 3. Fixed steps: FixedUpdate, then the physics step (movement, contacts and their messages).
  FixedSteps();

  // 4. Start, then Update; then track followers, then nav agents.
  RunStarts();
  RunFrameUpdates();
  followers_.Advance(t.deltaTime);
  agents_.Update(t.deltaTime);

  // 5. Tweens and delayed calls, delayed destroys; 5a. animation controllers and their events.
  tweens_.Update(t.deltaTime, t.unscaledDeltaTime);
  RunDelayedDestroys();
  animators_.Update(t.deltaTime, t.unscaledDeltaTime);

  // 6. LateUpdate, then the camera brain.
  RunLateUpdates();
  CameraBrain::Step();

  // 7. Destruction: nothing destroyed this frame is drawn.
  FlushDestroyed();

  // 8. Render (when a renderer is set) and audio. The layout is synced again for the picture
  //    only: headless, the next frame's input step syncs it before anything reads it.
  if (renderer_) {
    Canvas::SyncLayouts();
    renderer_->Render(Screen::Width(), Screen::Height());
  }
  AudioBackend::Current().Step();

  // 9. End of frame: scene loads and unloads (and what their hooks destroy), settings, writers.
  FinishSceneOperations();
  FlushDestroyed();
  SettingsStore::Save();
  RunEndOfFrameHooks();
}

void Runtime::FixedSteps() {
  const TimeState& t = GetTime();
  while (BeginFixedStep()) {
    RunFixedUpdates();
    physics_.Step(t.fixedDeltaTime);
    EndFixedStep();
  }
}

void Runtime::Shutdown() {
  if (IsShutDown()) return;
  Scope scope(*this);
  SendQuit();
  SettingsStore::Save();
  tweens_.Clear();
  World::Shutdown();
}

}  // namespace engine
