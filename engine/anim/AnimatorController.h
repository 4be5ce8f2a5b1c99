#pragma once
// The data an Animator runs: named states with a length and a loop flag, parameters (triggers,
// bools, floats, integers) and the transitions between states. A controller is authored as a
// plain description (AnimatorController), checked and compiled once into an AnimatorGraph, and
// registered by name so templates can refer to it. Many animators share one graph.
//
// A state may carry a clip (engine/anim/AnimationClip.h): keyframes on named transforms under
// the animated object, which the Animator writes every frame, cross-fading between states. A
// state without one is only a clock with timed events; whatever poses the model then reads the
// state and its time from the Animator.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/CurveSampler.h"
#include "engine/core/CurrentInstance.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A named value the transitions test. Triggers and bools hold 0 or 1.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultValue = 0;
};

enum class AnimatorConditionMode {
  If,        // bool true, or trigger set
  IfNot,     // bool false
  Greater,   // float or int above threshold
  Less,      // float or int below threshold
  Equals,    // int equal to threshold
  NotEqual,  // int different from threshold
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorStateDesc {
  std::string name;
  float length = 1;  // seconds of one cycle at speed 1; must be positive
  bool loop = true;
  float speed = 1;  // multiplies the animator's speed while in this state
  std::vector<AnimationEvent> events;
  /// Motion; a clip without curves moves nothing. Its events join `events`.
  AnimationClip clip;
};

struct AnimatorTransitionDesc {
  std::string from;  // empty: from any state
  std::string to;
  /// All must hold. Trigger conditions consume their trigger when the transition fires.
  std::vector<AnimatorCondition> conditions;
  /// Also require the source state's normalised time to reach exitTime (1 = its end).
  bool hasExitTime = false;
  float exitTime = 1;
  /// Cross-fade length in seconds, reported to pose listeners; the state switch itself is instant.
  float duration = 0;
  /// Normalised time the destination starts at.
  float offset = 0;
  /// Any-state transitions only: may re-enter the state the animator is already in.
  bool canTransitionToSelf = true;
};

/// An authored controller. The Add helpers return *this so a controller reads as one expression.
struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateDesc> states;
  std::vector<AnimatorTransitionDesc> transitions;
  std::string entryState;  // empty: the first state

  AnimatorController& AddState(std::string name, float length = 1, bool loop = true, float speed = 1);
  /// A state playing `clip`; its length is the clip's duration.
  AnimatorController& AddState(std::string name, AnimationClip clip, bool loop = true, float speed = 1);
  /// Declares a parameter; a second declaration of the same name is ignored.
  AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  AnimatorController& AddTransition(AnimatorTransitionDesc transition);
  /// from → to when `trigger` is set (declares the trigger). An empty `from` means any state.
  AnimatorController& AddTriggerTransition(std::string from, std::string to, std::string trigger,
                                           float duration = 0);
  /// Any state → to when `trigger` is set, including re-entering `to` itself.
  AnimatorController& AddAnyStateTransition(std::string to, std::string trigger, float duration = 0);
  /// from → to once `from` has played to its end (for a looping state, at the end of each cycle).
  AnimatorController& AddExitTransition(std::string from, std::string to, float duration = 0);
  AnimatorController& AddEvent(const std::string& state, float time, std::string function,
                               float floatParameter = 0);
};

/// A checked controller with names resolved to indices, shared by every animator that runs it.
class AnimatorGraph {
 public:
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
    float offset;
    bool canTransitionToSelf;
    // A parameter that one of the conditions needs set (If), or -1: a trigger not set turns
    // nearly every transition down, and this one test finds that.
    int gate = -1;
  };
  /// A transition as a state's list names it, with its gate beside it: every animator tests the
  /// gate of every transition out of its state every frame, and most go no further.
  struct TransitionRef {
    int index;  // into transitions()
    int gate;   // Transition::gate
  };
  /// What one state plays on one binding: the keys of each channel, or null where the state
  /// holds that channel at the rest pose. Points into the state's own clip.
  struct Track {
    const std::vector<Keyframe<Vector3>>* position = nullptr;
    const std::vector<Keyframe<Quaternion>>* rotation = nullptr;
    const std::vector<SlerpSpan>* rotationSpans = nullptr;  // MakeSlerpSpans(*rotation)
    const std::vector<Keyframe<Vector3>>* scale = nullptr;
  };
  struct State {
    std::string name;
    float length;
    bool loop;
    float speed;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<TransitionRef> transitions;  // into transitions(), declaration order
    AnimationClip clip;                      // keys sorted
    std::vector<int> curveOf;                // per binding: index into clip.curves, or -1
    std::vector<std::vector<SlerpSpan>> slerpSpans;  // per clip curve: MakeSlerpSpans(rotation)
    std::vector<Track> tracks;               // per binding, so that a pose is one flat loop
  };
  /// Channels a binding has keys for in some state.
  enum Channel : unsigned { kPosition = 1, kRotation = 2, kScale = 4 };

  /// Checks `desc` and resolves its names. Throws std::invalid_argument naming the controller
  /// and the fault (unknown state or parameter, duplicate state, bad length or time).
  AnimatorGraph(std::string name, const AnimatorController& desc);
  // The states' tracks point into their clips: a copy would point into the original.
  AnimatorGraph(const AnimatorGraph&) = delete;
  AnimatorGraph& operator=(const AnimatorGraph&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<State>& States() const { return states_; }
  const std::vector<Transition>& Transitions() const { return transitions_; }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<TransitionRef>& AnyStateTransitions() const { return anyState_; }
  int EntryState() const { return entry_; }
  /// Transform paths the clips animate, and per path the channels some clip animates.
  const std::vector<std::string>& Bindings() const { return bindings_; }
  const std::vector<unsigned>& BindingChannels() const { return channels_; }
  /// Per binding: an earlier binding that every state keys exactly alike (the same channels, the
  /// same keys bit for bit), or -1. Two such bindings sample to the same values at any time, so an
  /// animator may sample the first and copy (a model with two skins keys both the same way).
  const std::vector<int>& KeyedLike() const { return keyedLike_; }
  /// Index of a state or parameter, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

 private:
  /// Whether every state keys bindings a and b with the same keys.
  bool KeyedAlike(size_t a, size_t b) const;

  std::string name_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<TransitionRef> anyState_;
  std::vector<std::string> bindings_;
  std::vector<unsigned> channels_;
  std::vector<int> keyedLike_;
  int entry_ = 0;
};

/// Controllers by name, as templates refer to them: one registry per run (Current()).
class AnimatorControllers : public CurrentInstance<AnimatorControllers> {
 public:
  /// Compiles and stores `controller` under `name`, replacing an earlier one (animators already
  /// running the old graph keep it). Throws std::invalid_argument when the controller is faulty.
  std::shared_ptr<const AnimatorGraph> Register(const std::string& name, const AnimatorController& controller);
  bool Has(const std::string& name) const;
  /// The graph registered under `name`, or nullptr.
  std::shared_ptr<const AnimatorGraph> Get(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const AnimatorGraph>> graphs_;
};

}  // namespace engine
