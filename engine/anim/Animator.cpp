#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animators.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {

namespace {
// Faults already reported in this run, per controller: each unknown name is warned about once a
// run however many animators run the controller. Kept per run, not on the controller, because
// controllers are shared by runs that may be playing on other threads at the same time.
struct ReportedFaults {
  std::unordered_map<const AnimatorGraph*, std::unordered_set<std::string>> keys;
  std::string key;  // reused, so that asking again about a known fault allocates nothing
};

bool FirstReport(const AnimatorGraph* graph, std::string_view prefix, std::string_view name) {
  RunState* run = RunState::TryCurrent();
  if (!run) return true;
  ReportedFaults& r = run->Local<ReportedFaults>();
  r.key.assign(prefix);
  r.key.append(name);
  auto& known = r.keys[graph];
  if (known.count(r.key)) return false;
  known.insert(r.key);
  return true;
}
}  // namespace
namespace {

static_assert(unsigned{AnimatorGraph::kPosition} == Transform::kPosePosition &&
                  unsigned{AnimatorGraph::kRotation} == Transform::kPoseRotation &&
                  unsigned{AnimatorGraph::kScale} == Transform::kPoseScale,
              "a binding's channels are handed to Transform::SetLocalPose as they stand");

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
  auto graph = AnimatorControllers::Current().Get(name);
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
  Bind();
  ResetToEntry();
}

void Animator::Bind() {
  // Give the transforms of the previous controller their rest pose back before letting go.
  for (const Bound& b : bound_)
    if (Transform* t = b.transform.Get()) {
      t->SetLocalPosition(b.position);
      t->SetLocalRotation(b.rotation);
      t->SetLocalScale(b.scale);
    }
  bound_.clear();
  writes_.clear();
  liveKnown_ = false;
  if (!graph_) return;
  bound_.reserve(graph_->Bindings().size());
  writes_.reserve(graph_->Bindings().size());  // rebuilt as objects go, without allocating
  for (const std::string& path : graph_->Bindings()) {
    Transform* t = path.empty() ? transform() : transform()->Find(path);
    if (!t) Warn("binding:" + path, "no transform '" + path + "' under the object for controller '" + graph_->Name() + "' to animate");
    Bound b;
    if (t) {
      b.transform = t;
      b.position = t->LocalPosition();
      b.rotation = t->LocalRotation();
      b.scale = t->LocalScale();
    }
    bound_.push_back(b);
  }
  const std::vector<int>& keyedLike = graph_->KeyedLike();
  for (size_t i = 0; i < bound_.size(); ++i) {
    const int j = keyedLike[i];
    if (j < 0) continue;
    const Bound& a = bound_[static_cast<size_t>(j)];
    Bound& b = bound_[i];
    // A channel a state holds at rest takes each transform's own rest pose.
    if (SameBits(a.position, b.position) && SameBits(a.rotation, b.rotation) && SameBits(a.scale, b.scale))
      b.copyOf = j;
  }
  const std::vector<unsigned>& channels = graph_->BindingChannels();
  for (size_t i = 0; i < bound_.size(); ++i) bound_[i].channels = channels[i];
  posedValid_ = false;
  JoinRestSet();
}

void Animator::JoinRestSet() {
  restSet_ = -1;
  if (!animators_ || !graph_ || bound_.empty()) return;  // nothing to pose, nothing to share
  restSet_ = animators_->Sharing().RestSetOf(graph_, bound_.size(), [this](size_t i) {
    const Bound& b = bound_[i];
    return RestPose{b.position, b.rotation, b.scale};
  });
}

void Animator::ApplyPose() {
  if (!graph_ || state_ < 0 || bound_.empty()) return;
  const AnimatorGraph::State& cur = graph_->States()[state_];
  const AnimatorGraph::State* prev = previous_ >= 0 ? &graph_->States()[previous_] : nullptr;
  const float weight = prev && fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
  const float curSeconds = Info(state_, time_).Phase() * cur.length;
  const float prevSeconds = prev ? Info(previous_, previousTime_).Phase() * prev->length : 0.0f;
  // The same states at the same times give the same pose: a frozen, finished or paused animator
  // samples nothing. Its transforms are written all the same, as anything may have moved them.
  const PoseInputs inputs{state_, previous_, curSeconds, prevSeconds, weight};
  static_assert(sizeof(PoseInputs) == 2 * sizeof(int) + 3 * sizeof(float), "compared byte for byte: no padding");
  const bool resample = !posedValid_ || std::memcmp(&inputs, &lastInputs_, sizeof inputs) != 0;
  lastInputs_ = inputs;
  if (resample) {
    if (restSet_ >= 0) {
      PoseSharing::Key key;
      static_assert(sizeof key == sizeof restSet_ + sizeof inputs, "the rest set, then the inputs");
      std::memcpy(&key.words[0], &restSet_, sizeof restSet_);
      std::memcpy(&key.words[1], &inputs, sizeof inputs);
      if (const Animator* twin = PoseTwin(inputs, key)) {
        CopyPose(*twin);
      } else {
        SamplePose(inputs);
        animators_->Sharing().Offer(key, this);
      }
    } else {
      SamplePose(inputs);
    }
    posedValid_ = true;
  }
  // Resolving every bone's handle every frame costs more than the rest of its pose, and bones
  // rarely go: look again only when some object has.
  const uint64_t departures = ObjectTable::Departures();
  if (!liveKnown_ || liveAt_ != departures) {
    writes_.clear();
    for (const Bound& b : bound_)
      if (Transform* t = b.transform.Get()) {
        const Bound& from = b.copyOf >= 0 ? bound_[static_cast<size_t>(b.copyOf)] : b;
        writes_.push_back({t, &from.posed, b.channels});
      }
    liveAt_ = departures;
    liveKnown_ = true;
  }
  for (const PoseWrite& w : writes_)
    w.transform->SetLocalPose(w.channels, w.posed->position, w.posed->unitRotation, w.posed->scale);
}

void Animator::SamplePose(const PoseInputs& inputs) {
  const AnimatorGraph::State& cur = graph_->States()[inputs.state];
  const AnimatorGraph::State* prev = inputs.previous >= 0 ? &graph_->States()[inputs.previous] : nullptr;
  const float curSeconds = inputs.seconds;
  const float prevSeconds = inputs.previousSeconds;
  const float weight = inputs.weight;
  // Taken once: to the compiler, each write through a Bound might have changed any of them.
  Bound* const bound = bound_.data();
  const size_t n = bound_.size();
  const AnimatorGraph::Track* const curTracks = cur.tracks.data();
  const AnimatorGraph::Track* const prevTracks = prev ? prev->tracks.data() : nullptr;
  for (size_t i = 0; i < n; ++i) {
    Bound& b = bound[i];
    if (b.copyOf >= 0) continue;
    Posed& out = b.posed;
    const unsigned ch = b.channels;
    // A state that does not animate a channel another state does holds it at the rest pose.
    const AnimatorGraph::Track& c = curTracks[i];
    const AnimatorGraph::Track* p = prevTracks ? &prevTracks[i] : nullptr;
    if (ch & AnimatorGraph::kPosition) {
      out.position = c.position ? SampleKeysInline(*c.position, curSeconds, b.cursor[0][0]) : b.position;
      if (p)
        out.position = glm::mix(p->position ? SampleKeysInline(*p->position, prevSeconds, b.cursor[1][0]) : b.position,
                                out.position, weight);
    }
    if (ch & AnimatorGraph::kScale) {
      out.scale = c.scale ? SampleKeysInline(*c.scale, curSeconds, b.cursor[0][2]) : b.scale;
      if (p)
        out.scale = glm::mix(p->scale ? SampleKeysInline(*p->scale, prevSeconds, b.cursor[1][2]) : b.scale, out.scale, weight);
    }
    if (ch & AnimatorGraph::kRotation) {
      Quaternion q = c.rotation ? SampleKeysInline(*c.rotation, *c.rotationSpans, curSeconds, b.cursor[0][1]) : b.rotation;
      if (p)
        q = glm::slerp(p->rotation ? SampleKeysInline(*p->rotation, *p->rotationSpans, prevSeconds, b.cursor[1][1]) : b.rotation,
                       q, weight);
      if (!SameBits(out.rotation, q)) {
        out.rotation = q;
        out.unitRotation = glm::normalize(q);
      }
    }
  }
}

const Animator* Animator::PoseTwin(const PoseInputs& inputs, const PoseSharing::Key& key) const {
  const Animator* a = animators_->Sharing().Hint(key);
  // The same rest set means the same graph and rest poses, so the same bindings and copies.
  if (!a || a == this || !a->posedValid_ || a->restSet_ != restSet_ || a->graph_ != graph_ ||
      a->bound_.size() != bound_.size())
    return nullptr;
  return std::memcmp(&a->lastInputs_, &inputs, sizeof inputs) == 0 ? a : nullptr;
}

void Animator::CopyPose(const Animator& twin) {
  const Bound* from = twin.bound_.data();
  for (Bound *b = bound_.data(), *end = b + bound_.size(); b != end; ++b, ++from)
    if (b->copyOf < 0) b->posed = from->posed;
}

void Animator::ResetToEntry() {
  values_.clear();
  previous_ = -1;
  if (!graph_) {
    state_ = -1;
    time_ = 0;
    return;
  }
  values_.reserve(graph_->Parameters().size());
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
  if (FirstReport(graph_.get(), key, {})) Log::Warning("Animator on '" + Name() + "': " + text);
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
    // The fading state plays on from where the current one was in its keys.
    for (Bound& b : bound_) std::copy(std::begin(b.cursor[0]), std::end(b.cursor[0]), std::begin(b.cursor[1]));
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
  // A listener may swap the controller while events are raised, so the graph is held then; only
  // then, as controllers are shared between runs on other threads and each hold is an atomic count.
  std::shared_ptr<const AnimatorGraph> keep;
  for (float cycle = firstCycle; cycle <= lastCycle; cycle += 1) {
    for (const auto& e : events) {
      const float at = cycle + e.time;
      const bool due = (inclusive ? at >= from : at > from) && at <= to;
      if (!due) continue;
      if (!keep) keep = graph_;
      const Ref<Animator> self = this;
      const bool taken = Dispatch(e);
      if (!self) return;  // a handler destroyed the animator at once
      if (!taken && onEvent.Count() == 0 && FirstReport(graph_.get(), "event:", e.function))
        Log::Warning("Animator on '" + Name() + "': no component has a handler for animation event '" + e.function + "'");
      onEvent.Invoke(e);
      if (!self || entries_ != entries || !graph_) return;  // a listener moved the animator elsewhere
    }
  }
}

bool Animator::Dispatch(const AnimationEvent& e) {
  bool taken = false;
  const GameObject* go = gameObject();
  // By index: a handler may add components.
  for (size_t i = 0; i < go->Components().size(); ++i)
    if (auto* r = dynamic_cast<AnimationEventReceiver*>(go->Components()[i].get()); r && !go->Components()[i]->IsDestroying())
      taken = r->ReceiveAnimationEvent(e) || taken;
  return taken;
}

namespace {
// Not a member, so that it folds into its one caller: every animator tests every transition
// out of its state (and from any state) every frame.
bool ConditionsHold(const AnimatorGraph::Transition& t, const std::vector<float>& values) {
  for (const auto& c : t.conditions) {
    const float v = values[c.parameter];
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

// Whether `t` may be taken from `state` on its conditions (its exit point aside). Its gate, the
// trigger it waits on, was tested by the caller beside the transition's index.
bool MayTake(const AnimatorGraph::Transition& t, int state, const std::vector<float>& values) {
  if (t.from < 0 && !t.canTransitionToSelf && t.to == state) return false;
  return ConditionsHold(t, values);
}
}  // namespace

bool Animator::Fire(const AnimatorGraph::Transition& t, float previousTime) {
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
  for (const auto& c : t.conditions)
    if (graph_->Parameters()[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
  // Time played past the exit point carries into the next state, so a chain of states keeps
  // its rhythm whatever the frame times.
  const float carrySeconds = t.hasExitTime ? (time_ - exitAt) * from.length : 0.0f;
  const float toLength = graph_->States()[t.to].length;
  Enter(t.to, t.offset + carrySeconds / toLength, t.duration);
  return true;
}

void Animator::Step(float seconds) { StepAndPose(seconds); }

bool Animator::StepAndPose(float seconds) {
  if (!StepClock(seconds)) return false;
  ApplyPose();
  return true;
}

bool Animator::StepClock(float seconds) {
  if (!graph_ || state_ < 0) return true;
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

  // Most states have no events, and then no handler can have moved or destroyed the animator.
  if (!s.events.empty()) {
    const unsigned entries = entries_;
    const Ref<Animator> self = this;
    RaiseEvents(previousTime, time_);
    if (!self) return false;
    if (entries_ != entries || !graph_) return true;
  }
  freshEntry_ = false;

  const auto& transitions = graph_->Transitions();
  const float* const values = values_.data();
  // Nearly every transition waits on a trigger not set: that test is made here, without a call.
  for (const AnimatorGraph::TransitionRef& r : graph_->AnyStateTransitions()) {
    if (r.gate >= 0 && values[r.gate] == 0) continue;
    const AnimatorGraph::Transition& t = transitions[r.index];
    if (MayTake(t, state_, values_) && Fire(t, previousTime)) return true;
  }
  for (const AnimatorGraph::TransitionRef& r : graph_->States()[state_].transitions) {
    if (r.gate >= 0 && values[r.gate] == 0) continue;
    const AnimatorGraph::Transition& t = transitions[r.index];
    if (MayTake(t, state_, values_) && Fire(t, previousTime)) return true;
  }
  return true;
}

void Animator::Awake() {
  animators_ = &Animators::Current();
  animators_->Add(this);
  if (graph_) JoinRestSet();  // bound before it woke
}

Animator::~Animator() {
  if (animators_) animators_->Remove(this);
}

void Animator::OnEnable() {
  if (restartOnEnable_ && !keepStateOnDisable) {
    Bind();  // the hierarchy may have changed while the object was away
    ResetToEntry();
  }
  restartOnEnable_ = false;
}

void Animator::OnDisable() {
  // Only a deactivated object restarts its animator; a disabled animator just holds its pose.
  if (!gameObject()->ActiveInHierarchy()) restartOnEnable_ = true;
}

void Animator::Advance(float dt, float unscaledDt) {
  if (!graph_) return;
  const bool here = StepAndPose((useUnscaledTime ? unscaledDt : dt) * std::max(0.0f, speed));
  // Most animators pose their own transforms and nobody listens: no pose to build for no one.
  if (here && onPose.Count() > 0) onPose.Invoke(Pose());
}

}  // namespace engine
