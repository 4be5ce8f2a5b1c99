#pragma once
// Runs an animator controller (engine/anim/AnimatorController.h) on an object: one current state
// with its own clock, parameters, and transitions fired by triggers, conditions or the end of a
// state. States with clips pose the transforms they name under the animator's object (local
// position, rotation, scale), cross-fading over a transition's duration; a renderer or a game
// component may also read the state and its time (or listen to onPose) and pose a model itself.
//
// Timing: animators step once a frame after the tweens (Animators::Update), by the scaled frame
// time × speed × the state's speed (the unscaled time when useUnscaledTime is set). A trigger
// set during Update or by a tween callback is therefore taken in the same frame.
// Per step: the clock advances, the events the clock passed are fired, then at most one
// transition fires: any-state transitions first, then the current state's, each list in the
// order authored; then the pose is written. A trigger stays set until a transition consumes it
// or ResetTrigger clears it.
//
// Events: each event the clock passes (once per pass through a looping state, several in one
// frame when the step crosses several) calls the handler of its name on every component of the
// animator's object that has one (engine/anim/AnimationEventReceiver.h), and is raised on
// onEvent. An event no component and no listener takes is warned about once per name.
//
// Disabling the animator holds its pose and state: enabling it again resumes where it stopped.
// Deactivating its object freezes it too, but reactivating the object restarts it at the entry
// state with default parameters, unless keepStateOnDisable is set.
//
// Names the controller lacks (parameters, states, animated transforms) are warned about once
// per controller and name, and otherwise ignored.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseSharing.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Transform.h"

namespace engine {

class Animators;

/// A state as the animator is playing it.
struct AnimatorStateInfo {
  std::string_view name;     // empty when there is no state; valid while the controller lives
  float normalizedTime = 0;  // cycles played: grows past 1 (the integer part counts loops)
  float length = 0;          // seconds per cycle
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
  /// Position within the current cycle, 0..1; a non-looping state rests at 1 once played.
  float Phase() const;
};

/// What a model should show: the current state, and the state fading out during a cross-fade.
struct AnimatorPose {
  AnimatorStateInfo current;
  AnimatorStateInfo previous;  // name empty when no cross-fade runs
  float weight = 1;            // weight of `current`: 0 at the start of a fade, 1 when none
};

class Animator : public Behaviour {
 public:
  /// Multiplies every state's clock; 0 freezes, negative counts as 0.
  float speed = 1;
  /// Step with the unscaled frame time (animations that play while the game is paused).
  bool useUnscaledTime = false;
  /// Keep state and parameters also when the object is deactivated and reactivated.
  bool keepStateOnDisable = false;

  /// Raised for each event the clock passes, in time order (several times if it loops past),
  /// after the components' handlers.
  EventList<const AnimationEvent&> onEvent;
  /// Raised after every step with the pose to show.
  EventList<const AnimatorPose&> onPose;

  /// Runs the controller registered under `name` from its entry state. Logs an error and keeps
  /// the current controller when there is none by that name.
  bool SetController(const std::string& name);
  /// Runs `graph` (nullptr detaches) from its entry state with default parameters.
  void SetController(std::shared_ptr<const AnimatorGraph> graph);
  const AnimatorGraph* Controller() const { return graph_.get(); }

  // Parameters. A name the controller lacks, or of another type, is warned about once.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  /// Whether a trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;

  /// Jumps to `state` at once, its clock at `normalizedTime` (no cross-fade, triggers kept).
  void Play(std::string_view state, float normalizedTime = 0);
  /// The same; there is one layer, 0, and any other is warned about and ignored.
  void Play(std::string_view state, int layer, float normalizedTime);

  /// Name of the current state, empty without a controller.
  const std::string& GetCurrentStateName() const;
  /// True when the current state is `name`. Warns once when the controller has no such state.
  bool IsInState(std::string_view name) const;
  AnimatorStateInfo GetCurrentStateInfo() const;
  float NormalizedTime() const { return time_; }
  /// True while a cross-fade into the current state runs.
  bool IsInTransition() const { return previous_ >= 0; }
  AnimatorPose Pose() const;

  /// Advances by `seconds` of animation time (before the state's own speed): clock, events, one
  /// transition, pose. The frame calls it; tools and tests may call it directly.
  void Step(float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;

 private:
  friend class Animators;
  /// The clock, events and transition of one step, without the pose. False when an event's
  /// handler destroyed the animator: nothing of it may be touched then.
  bool StepClock(float seconds);
  /// Step; false when the animator is gone by its end (as StepClock).
  bool StepAndPose(float seconds);
  /// One frame: steps by the frame time and raises onPose.
  void Advance(float dt, float unscaledDt);
  /// Finds the transforms the controller's clips animate and remembers their rest pose.
  void Bind();
  /// Writes the pose of the current state (blended with the fading one) to the bound transforms.
  void ApplyPose();
  /// Calls the event's handlers on the object's components; false when none took it.
  bool Dispatch(const AnimationEvent& e);
  int Parameter(std::string_view name, AnimatorParameterType type) const;
  void Warn(const std::string& key, const std::string& text) const;
  void ResetToEntry();
  void Enter(int state, float normalizedTime, float fade);
  void RaiseEvents(float from, float to);
  /// Takes transition `t`, whose conditions hold, if this step reached its exit point.
  bool Fire(const AnimatorGraph::Transition& t, float previousTime);
  AnimatorStateInfo Info(int state, float time) const;

  std::shared_ptr<const AnimatorGraph> graph_;
  std::vector<float> values_;  // one per parameter; triggers and bools are 0 or 1
  int state_ = -1;
  float time_ = 0;      // normalised time of the current state
  bool freshEntry_ = false;  // no step since entering: events at the entry time are still due
  unsigned entries_ = 0;     // counts state entries, so a step notices a listener's jump
  int previous_ = -1;  // state being faded out, or -1
  float previousTime_ = 0;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  bool restartOnEnable_ = false;  // the object was deactivated (not just the animator disabled)
  mutable bool warnedNoController_ = false;
  /// The pose worked out for a binding (for the channels it has), while posedValid_: the pose
  /// of lastInputs_.
  struct Posed {
    Vector3 position{0};
    // The rotation as sampled, and glm::normalize of it as the transform stores it: a rotation
    // posed again with the same bits (a held channel, a paused clip) is not normalised again.
    // Identity normalises to itself.
    Quaternion rotation{1, 0, 0, 0};
    Quaternion unitRotation{1, 0, 0, 0};
    Vector3 scale{1};
  };
  struct Bound {
    Ref<Transform> transform;
    unsigned channels = 0;
    Posed posed;  // none of its own (left as it was) when it has a copyOf
    Vector3 position{0};  // rest pose, for channels a state does not animate
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
    // Key segment last found, per playing state (current, fading) and channel (position,
    // rotation, scale): clips play forward, so the next lookup starts there.
    uint32_t cursor[2][3] = {};
    // An earlier binding keyed alike (AnimatorGraph::KeyedLike) with the same rest pose: its
    // pose is this one's. -1: none.
    int copyOf = -1;
  };
  /// What a pose is worked out from.
  struct PoseInputs {
    int state = -1;
    int previous = -1;
    float seconds = 0;
    float previousSeconds = 0;
    float weight = 0;
  };
  /// Works out the pose of every binding (copies aside) for `inputs`, whether or not its
  /// transform still stands, so that the pose is whole for animators copying it.
  void SamplePose(const PoseInputs& inputs);
  /// An animator of this run whose pose for `inputs` is this one's, or nullptr.
  const Animator* PoseTwin(const PoseInputs& inputs, const PoseSharing::Key& key) const;
  /// Takes its pose from `twin` (PoseTwin).
  void CopyPose(const Animator& twin);
  /// Numbers the rest poses for pose sharing (PoseSharing::RestSetOf), once bound and awake.
  void JoinRestSet();
  std::vector<Bound> bound_;  // one per graph binding; not resized between Binds
  /// One pose write: a bound transform that stands, the pose it takes (its binding's own or its
  /// copyOf's, inside bound_) and its channels. Packed apart from Bound, as every frame walks
  /// them all and most of a Bound is only read when a pose is sampled.
  struct PoseWrite {
    Transform* transform;
    const Posed* posed;
    unsigned channels;
  };
  /// The writes of the bindings whose transforms stood as of liveAt_, in binding order.
  std::vector<PoseWrite> writes_;
  /// ObjectTable::Departures() when writes_ was last built: while it reads the same no object
  /// has gone, so every pointer in it still holds. Bind starts the count afresh.
  uint64_t liveAt_ = 0;
  bool liveKnown_ = false;
  PoseInputs lastInputs_;     // of the last ApplyPose
  bool posedValid_ = false;   // the bindings' posed values are those of lastInputs_
  int restSet_ = -1;          // PoseSharing::RestSetOf, or -1: never shares its pose
  Animators* animators_ = nullptr;  // the run's list it joined on waking, which outlives it
};

}  // namespace engine
