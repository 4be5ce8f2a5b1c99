/*
 * Collects an authored controller as plain lists and turns it into an immutable graph whose names
 * have become indices. The adding helpers check almost nothing, so most mistakes surface as
 * std::invalid_argument when the graph is constructed. The constructor works in a fixed order:
 * states, the transform paths their clips share, tracks, duplicate bindings, parameters, then
 * transitions and the entry state, since each stage looks things up in earlier ones. The registry
 * builds a graph from a description and hands out shared ownership of it by name.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

namespace engine {

AnimatorController& AnimatorController::AddState(std::string name, float length, bool loop, float speed) {
  AnimatorStateDesc s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.speed = speed;
  states.push_back(std::move(s));
  return *this;
}

// The duration is read while the clip is still whole; it is moved into the new state only
// afterwards. A duration that is not positive is accepted here and rejected when the graph is
// built.
AnimatorController& AnimatorController::AddState(std::string name, AnimationClip clip, bool loop, float speed) {
  AddState(std::move(name), clip.Duration(), loop, speed);
  states.back().clip = std::move(clip);
  return *this;
}

// The first declaration wins entirely: a later one with another type or default changes neither.
AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                                     float defaultValue) {
  for (const auto& p : parameters)
    if (p.name == name) return *this;
  parameters.push_back({std::move(name), type, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransitionDesc transition) {
  transitions.push_back(std::move(transition));
  return *this;
}

AnimatorController& AnimatorController::AddTriggerTransition(std::string from, std::string to, std::string trigger,
                                                             float duration) {
  // Copies the name, so it must run before the condition below moves the string away.
  AddParameter(trigger, AnimatorParameterType::Trigger);
  AnimatorTransitionDesc t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back({std::move(trigger), AnimatorConditionMode::If, 0});
  t.duration = duration;
  return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::AddAnyStateTransition(std::string to, std::string trigger, float duration) {
  // The empty source name is what the graph constructor compiles to -1, any state.
  return AddTriggerTransition("", std::move(to), std::move(trigger), duration);
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to, float duration) {
  AnimatorTransitionDesc t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.hasExitTime = true;
  t.exitTime = 1;
  t.duration = duration;
  return AddTransition(std::move(t));
}

// The state must have been added already, and the first one of that name gets the event. The time
// is a fraction of the state's length, range-checked only when the graph is built.
AnimatorController& AnimatorController::AddEvent(const std::string& state, float time, std::string function,
                                                 float floatParameter) {
  for (auto& s : states)
    if (s.name == state) {
      AnimationEvent e;
      e.time = time;
      e.function = std::move(function);
      e.floatParameter = floatParameter;
      s.events.push_back(std::move(e));
      return *this;
    }
  throw std::invalid_argument("animation event '" + function + "' names unknown state '" + state + "'");
}

namespace {
// Null (the channel held at rest) only matches null.
template <class V>
bool SameKeys(const std::vector<Keyframe<V>>* a, const std::vector<Keyframe<V>>* b) {
  // At least one pointer is null here, so they are equal only when both are.
  if (!a || !b) return a == b;
  if (a->size() != b->size()) return false;
  // Time and value are compared separately, so padding between them cannot matter. Comparing bits
  // is stricter than ==: 0.0 and -0.0 count as different.
  for (size_t i = 0; i < a->size(); ++i)
    if (std::memcmp(&(*a)[i].time, &(*b)[i].time, sizeof(float)) != 0 ||
        std::memcmp(&(*a)[i].value, &(*b)[i].value, sizeof(V)) != 0)
      return false;
  return true;
}
}  // namespace

// Reads the tracks, so they must be built for every state first. One state that differs is enough
// to keep the bindings apart.
bool AnimatorGraph::KeyedAlike(size_t a, size_t b) const {
  for (const State& st : states_) {
    const Track& x = st.tracks[a];
    const Track& y = st.tracks[b];
    if (!SameKeys(x.position, y.position) || !SameKeys(x.rotation, y.rotation) || !SameKeys(x.scale, y.scale))
      return false;
  }
  return true;
}

AnimatorGraph::AnimatorGraph(std::string name, const AnimatorController& desc) : name_(std::move(name)) {
  // Uses name_ because the name parameter has already been moved from. Throwing abandons the
  // construction, so no partly checked graph gets out.
  auto fail = [&](const std::string& what) {
    throw std::invalid_argument("animator controller '" + name_ + "': " + what);
  };
  if (desc.states.empty()) fail("has no states");

  for (const auto& s : desc.states) {
    if (s.name.empty()) fail("a state has no name");
    // Searches only the states compiled so far, so a hit is an earlier state of the same name.
    if (FindState(s.name) >= 0) fail("state '" + s.name + "' is declared twice");
    // Written as a negated comparison so that NaN fails too.
    if (!(s.length > 0) || !std::isfinite(s.length)) fail("state '" + s.name + "' needs a positive length");
    if (!std::isfinite(s.speed)) fail("state '" + s.name + "' has a speed that is not a number");
    // Filled by position: the order must match the fields of State, with empty braces for those
    // worked out later.
    State st{s.name, s.length, s.loop, s.speed, s.events, {}, s.clip, {}, {}};
    st.clip.Check("animator controller '" + name_ + "', state '" + s.name + "'");
    // One entry per curve, even without rotation keys, so that slerpSpans and clip.curves share an
    // index.
    for (const TransformCurve& curve : st.clip.curves) st.slerpSpans.push_back(MakeSlerpSpans(curve.rotation));
    for (AnimationEvent e : st.clip.events) {
      // An event at 0.5 s in a state 2 s long lands at 0.25.
      e.time /= s.length;  // clip events are in seconds
      st.events.push_back(std::move(e));
    }
    for (const auto& e : st.events)
      if (!(e.time >= 0 && e.time <= 1))
        fail("event '" + e.function + "' of state '" + s.name + "' lies outside the state (time 0..1)");
    // Stable, so events at the same time keep their order, the state's own ahead of the clip's.
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    states_.push_back(std::move(st));
  }

  // Gathers the union of paths over all states. If one state keys a path's position and another
  // its rotation, its channels become 1 | 2 = 3.
  for (State& st : states_) {
    for (size_t c = 0; c < st.clip.curves.size(); ++c) {
      const TransformCurve& curve = st.clip.curves[c];
      auto it = std::find(bindings_.begin(), bindings_.end(), curve.path);
      // Taken before push_back invalidates the iterator. For a new path it equals the old size,
      // which is the index the path is about to get.
      const size_t b = static_cast<size_t>(it - bindings_.begin());
      if (it == bindings_.end()) {
        bindings_.push_back(curve.path);
        channels_.push_back(0);
      }
      channels_[b] |= (curve.position.empty() ? 0u : kPosition) | (curve.rotation.empty() ? 0u : kRotation) |
                      (curve.scale.empty() ? 0u : kScale);
    }
  }
  // A second pass, because each state's tables need one slot per binding and the number is known
  // only after every state has been seen.
  for (State& st : states_) {
    st.curveOf.assign(bindings_.size(), -1);
    for (size_t c = 0; c < st.clip.curves.size(); ++c) {
      const size_t b = static_cast<size_t>(std::find(bindings_.begin(), bindings_.end(), st.clip.curves[c].path) -
                                           bindings_.begin());
      st.curveOf[b] = static_cast<int>(c);
    }
    // Built once the states stand where they stay, as the tracks point into them.
    st.tracks.assign(bindings_.size(), Track{});
    for (size_t b = 0; b < bindings_.size(); ++b) {
      if (st.curveOf[b] < 0) continue;
      const auto c = static_cast<size_t>(st.curveOf[b]);
      const TransformCurve& curve = st.clip.curves[c];
      Track& track = st.tracks[b];
      if (!curve.position.empty()) track.position = &curve.position;
      if (!curve.rotation.empty()) {
        track.rotation = &curve.rotation;
        track.rotationSpans = &st.slerpSpans[c];
      }
      if (!curve.scale.empty()) track.scale = &curve.scale;
    }
  }
  // Only a binding that copies nothing may be copied, so there are no chains: three alike bindings
  // give -1, 0, 0. The cheap channel comparison comes before the keys.
  keyedLike_.assign(bindings_.size(), -1);
  for (size_t b = 0; b < bindings_.size(); ++b)
    for (size_t a = 0; a < b && keyedLike_[b] < 0; ++a)
      if (keyedLike_[a] < 0 && channels_[a] == channels_[b] && KeyedAlike(a, b)) keyedLike_[b] = static_cast<int>(a);

  for (const auto& p : desc.parameters) {
    if (p.name.empty()) fail("a parameter has no name");
    if (FindParameter(p.name) >= 0) fail("parameter '" + p.name + "' is declared twice");
    parameters_.push_back(p);
  }

  for (const auto& t : desc.transitions) {
    Transition out{};
    out.from = t.from.empty() ? -1 : FindState(t.from);
    if (!t.from.empty() && out.from < 0) fail("transition from unknown state '" + t.from + "'");
    out.to = FindState(t.to);
    if (out.to < 0) fail("transition to unknown state '" + t.to + "'");
    if (t.conditions.empty() && !t.hasExitTime)
      fail("transition to '" + t.to + "' has neither a condition nor an exit time (it would fire every frame)");
    for (const auto& c : t.conditions) {
      int p = FindParameter(c.parameter);
      if (p < 0) fail("transition to '" + t.to + "' tests unknown parameter '" + c.parameter + "'");
      out.conditions.push_back({p, c.mode, c.threshold});
      // Only the first If condition becomes the gate; a transition with none, such as one testing
      // only Greater, keeps -1.
      if (c.mode == AnimatorConditionMode::If && out.gate < 0) out.gate = p;
    }
    out.hasExitTime = t.hasExitTime;
    out.exitTime = t.exitTime;
    // Negative durations become 0, an instant switch.
    out.duration = std::max(0.0f, t.duration);
    out.offset = t.offset;
    out.canTransitionToSelf = t.canTransitionToSelf;
    // The size before push_back is the index this transition will have. Indices stay valid when
    // the vector grows, unlike pointers.
    const TransitionRef ref{static_cast<int>(transitions_.size()), out.gate};
    transitions_.push_back(std::move(out));
    if (transitions_.back().from < 0)
      anyState_.push_back(ref);
    else
      states_[transitions_.back().from].transitions.push_back(ref);
  }

  // Index 0 always exists, as an empty state list was refused at the start.
  entry_ = desc.entryState.empty() ? 0 : FindState(desc.entryState);
  if (entry_ < 0) fail("entry state '" + desc.entryState + "' is not a state");
}

int AnimatorGraph::FindState(std::string_view name) const {
  // Linear: controllers have a handful of states, and this beats hashing a string each call.
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorGraph::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorGraph> AnimatorControllers::Register(const std::string& name,
                                                                   const AnimatorController& controller) {
  // Built before the map is touched: if the constructor throws, the graph already registered under
  // this name stays.
  auto graph = std::make_shared<const AnimatorGraph>(name, controller);
  graphs_[name] = graph;
  return graph;
}

bool AnimatorControllers::Has(const std::string& name) const { return graphs_.count(name) > 0; }

std::shared_ptr<const AnimatorGraph> AnimatorControllers::Get(const std::string& name) const {
  // Uses find, as operator[] would insert an empty entry for an unknown name and cannot be called
  // on a const map.
  auto it = graphs_.find(name);
  return it == graphs_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimatorControllers::Names() const {
  std::vector<std::string> out;
  // The map iterates in key order, so the names come out sorted.
  for (const auto& [n, g] : graphs_) out.push_back(n);
  return out;
}

}  // namespace engine
