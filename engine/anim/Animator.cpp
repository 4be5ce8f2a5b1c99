#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "integer";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

// A cap on the loops one step may walk through when raising events: a huge frame (a debugger
// pause, a fast-forward) on a short looping state must not raise thousands of footsteps.
constexpr int kMaxCyclesPerStep = 8;

}  // namespace

float AnimatorStateInfo::Phase() const {
  if (!loop) return std::clamp(normalizedTime, 0.0f, 1.0f);
  float f = normalizedTime - std::floor(normalizedTime);
  return f < 0 ? 0 : f;
}

bool Animator::SetController(const std::string& name) {
  auto graph = AnimatorControllers::Get(name);
  if (!graph) {
    Log::Error("Animator on '" + Name() + "': no animator controller named '" + name + "'");
    return false;
  }
  SetController(std::move(graph));
  return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorGraph> graph) {
  graph_ = std::move(graph);
  warnedNoController_ = false;
  ResetToEntry();
}

void Animator::ResetToEntry() {
  values_.clear();
  previous_ = -1;
  if (!graph_) {
    state_ = -1;
    time_ = 0;
    return;
  }
  for (const auto& p : graph_->Parameters())
    values_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
  Enter(graph_->EntryState(), 0, 0);
}

void Animator::Warn(const std::string& key, const std::string& text) const {
  if (!graph_) {
    if (warnedNoController_) return;
    warnedNoController_ = true;
    Log::Warning("Animator on '" + Name() + "' has no controller (" + text + ")");
    return;
  }
  if (graph_->FirstReport(key)) Log::Warning("Animator on '" + Name() + "': " + text);
}

int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
  if (!graph_) {
    Warn("", "asked for parameter '" + std::string(name) + "'");
    return -1;
  }
  const int index = graph_->FindParameter(name);
  if (index < 0) {
    Warn("parameter:" + std::string(name),
         "controller '" + graph_->Name() + "' has no parameter '" + std::string(name) + "'");
    return -1;
  }
  const AnimatorParameterType actual = graph_->Parameters()[index].type;
  if (actual != type) {
    Warn("type:" + std::string(name), "parameter '" + std::string(name) + "' of controller '" + graph_->Name() +
                                          "' is a " + TypeName(actual) + ", not a " + TypeName(type));
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Trigger);
  return i >= 0 && values_[i] != 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[i] != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name, AnimatorParameterType::Float); i >= 0) values_[i] = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[i] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Parameter(name, AnimatorParameterType::Int); i >= 0) values_[i] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Int);
  return i >= 0 ? static_cast<int>(std::lround(values_[i])) : 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!graph_) {
    Warn("", "asked to play state '" + std::string(state) + "'");
    return;
  }
  const int index = graph_->FindState(state);
  if (index < 0) {
    Warn("state:" + std::string(state), "controller '" + graph_->Name() + "' has no state '" + std::string(state) + "'");
    return;
  }
  Enter(index, std::isfinite(normalizedTime) ? normalizedTime : 0.0f, 0);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer != 0 && layer != -1) {
    Warn("layer:" + std::to_string(layer), "controller has one layer; layer " + std::to_string(layer) + " ignored");
    return;
  }
  Play(state, normalizedTime);
}

const std::string& Animator::GetCurrentStateName() const {
  static const std::string none;
  return graph_ && state_ >= 0 ? graph_->States()[state_].name : none;
}

bool Animator::IsInState(std::string_view name) const {
  if (!graph_) {
    Warn("", "asked whether it is in state '" + std::string(name) + "'");
    return false;
  }
  const int index = graph_->FindState(name);
  if (index < 0) {
    Warn("state:" + std::string(name), "controller '" + graph_->Name() + "' has no state '" + std::string(name) + "'");
    return false;
  }
  return index == state_;
}

AnimatorStateInfo Animator::Info(int state, float time) const {
  AnimatorStateInfo info;
  if (!graph_ || state < 0) return info;
  const auto& s = graph_->States()[state];
  info.name = s.name;
  info.normalizedTime = time;
  info.length = s.length;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const { return Info(state_, time_); }

AnimatorPose Animator::Pose() const {
  AnimatorPose pose;
  pose.current = Info(state_, time_);
  if (previous_ >= 0) {
    pose.previous = Info(previous_, previousTime_);
    pose.weight = fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
  }
  return pose;
}

void Animator::Enter(int state, float normalizedTime, float fade) {
  if (fade > 0 && state_ >= 0) {
    previous_ = state_;
    previousTime_ = time_;
    fadeElapsed_ = 0;
    fadeDuration_ = fade;
  } else {
    previous_ = -1;
  }
  state_ = state;
  time_ = normalizedTime;
  freshEntry_ = true;
  ++entries_;
}

void Animator::RaiseEvents(float from, float to) {
  const auto& events = graph_->States()[state_].events;
  if (events.empty() || to < from) return;
  const bool loop = graph_->States()[state_].loop;
  const unsigned entries = entries_;
  // An event at time e (per cycle c, at c + e for loops) is due when from < c + e <= to, or
  // from <= c + e on the first step after entering the state.
  const bool inclusive = freshEntry_;
  const float firstCycle = loop ? std::floor(from) : 0.0f;
  const float lastCycle = loop ? std::min(std::floor(to), firstCycle + kMaxCyclesPerStep - 1) : 0.0f;
  for (float cycle = firstCycle; cycle <= lastCycle; cycle += 1) {
    for (const auto& e : events) {
      const float at = cycle + e.time;
      const bool due = (inclusive ? at >= from : at > from) && at <= to;
      if (!due) continue;
      onEvent.Invoke(e);
      if (entries_ != entries || !graph_) return;  // a listener moved the animator elsewhere
    }
  }
}

bool Animator::ConditionsHold(const AnimatorGraph::Transition& t) const {
  for (const auto& c : t.conditions) {
    const float v = values_[c.parameter];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = std::lround(v) != std::lround(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TryTransition(int index, float previousTime) {
  const auto& t = graph_->Transitions()[index];
  if (t.from < 0 && !t.canTransitionToSelf && t.to == state_) return false;
  const auto& from = graph_->States()[state_];
  float exitAt = 0;  // normalised time the exit point was met at
  if (t.hasExitTime) {
    if (from.loop) {
      // The first point exitTime + k (k = 0, 1, ...) after the previous time, if this step reached it.
      exitAt = previousTime < t.exitTime ? t.exitTime : t.exitTime + std::floor(previousTime - t.exitTime) + 1;
      if (exitAt > time_) return false;
    } else {
      if (time_ < t.exitTime) return false;
      exitAt = std::max(t.exitTime, previousTime);
    }
  }
  if (!ConditionsHold(t)) return false;
  for (const auto& c : t.conditions)
    if (graph_->Parameters()[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
  // Time played past the exit point carries into the next state, so a chain of states keeps
  // its rhythm whatever the frame times.
  const float carrySeconds = t.hasExitTime ? (time_ - exitAt) * from.length : 0.0f;
  const float toLength = graph_->States()[t.to].length;
  Enter(t.to, t.offset + carrySeconds / toLength, t.duration);
  return true;
}

void Animator::Step(float seconds) {
  if (!graph_ || state_ < 0) return;
  const auto keep = graph_;  // a listener may swap the controller while events are raised
  if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
  const auto& s = graph_->States()[state_];
  const float previousTime = time_;
  time_ += seconds * std::max(0.0f, s.speed) / s.length;

  if (previous_ >= 0) {
    const auto& p = graph_->States()[previous_];
    previousTime_ += seconds * std::max(0.0f, p.speed) / p.length;
    fadeElapsed_ += seconds;
    if (fadeElapsed_ >= fadeDuration_) previous_ = -1;
  }

  const unsigned entries = entries_;
  RaiseEvents(previousTime, time_);
  if (entries_ != entries || !graph_) return;
  freshEntry_ = false;

  for (int index : graph_->AnyStateTransitions())
    if (TryTransition(index, previousTime)) return;
  for (int index : graph_->States()[state_].transitions)
    if (TryTransition(index, previousTime)) return;
}

void Animator::OnEnable() {
  if (wasDisabled_ && !keepStateOnDisable) ResetToEntry();
  wasDisabled_ = false;
}

void Animator::OnDisable() { wasDisabled_ = true; }

void Animator::LateUpdate() {
  if (!graph_) return;
  const float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  Step(dt * std::max(0.0f, speed));
  onPose.Invoke(Pose());
}

}  // namespace engine
