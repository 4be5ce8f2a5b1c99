#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Managers in the order they were made; the last one is the current one.
std::vector<TweenManager*>& LiveManagers() {
  static std::vector<TweenManager*> managers;
  return managers;
}

constexpr float kToTheEnd = std::numeric_limits<float>::infinity();

Quaternion AsQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 AsVector4(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

}  // namespace

TweenManager::TweenManager() { LiveManagers().push_back(this); }

TweenManager::~TweenManager() {
  Clear();
  auto& managers = LiveManagers();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

TweenManager& TweenManager::Current() {
  if (LiveManagers().empty()) throw std::logic_error("tweens used with no TweenManager (create a World first)");
  return *LiveManagers().back();
}

bool TweenManager::HasCurrent() { return !LiveManagers().empty(); }

// ---------------------------------------------------------------------------------------------
// Slots

TweenManager::Hot* TweenManager::Resolve(uint32_t slot, uint32_t generation) {
  if (slot >= slotCount_) return nullptr;
  Hot& h = HotAt(slot);
  return (h.generation == generation && (h.flags & kAlive)) ? &h : nullptr;
}

const TweenManager::Hot* TweenManager::Resolve(uint32_t slot, uint32_t generation) const {
  return const_cast<TweenManager*>(this)->Resolve(slot, generation);
}

uint32_t TweenManager::Allocate(TweenProperty property) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if ((slotCount_ >> kChunkBits) == hotChunks_.size()) {
      hotChunks_.push_back(std::make_unique<Hot[]>(kChunkSize));
      coldChunks_.push_back(std::make_unique<Cold[]>(kChunkSize));
    }
    slot = slotCount_++;
  }
  Hot& h = HotAt(slot);
  const uint32_t generation = h.generation;
  h = Hot{};
  h.generation = generation;
  h.property = property;
  h.flags = kAlive | kPlaying | kAutoKill | kListed;
  active_.push_back(slot);
  return slot;
}

void TweenManager::Release(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (h.flags & kListed) {
    // Still in the update list: the list lets it go once it reaches it.
    h.flags &= ~kNested;
    return;
  }
  Cold& c = ColdAt(slot);
  for (SequenceItem& item : c.items)
    if (item.slot != kNone) Release(item.slot);
  // Reset field by field so the vectors keep their storage for the slot's next tween.
  c.items.clear();
  c.path.clear();
  c.onComplete = nullptr;
  c.onStepComplete = nullptr;
  c.onUpdate = nullptr;
  c.getter = nullptr;
  c.setter = nullptr;
  c.end = Vector4(0);
  c.delay = c.delayLeft = 0;
  c.id = kNoTweenId;
  c.parent = kNone;
  c.rotateMode = RotateMode::Fast;
  c.lastInsert = c.childTime = 0;
  c.fresh = true;
  h.flags = 0;
  h.transform = nullptr;
  free_.push_back(slot);
}

void TweenManager::MarkDead(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (!(h.flags & kAlive)) return;
  h.flags &= ~(kAlive | kPlaying);
  if (++h.generation == 0) h.generation = 1;
  // Callbacks stay in place until the slot is released: one of them may be running right now.
  if (h.property == TweenProperty::Sequence)
    for (const SequenceItem& item : ColdAt(slot).items)
      if (item.slot != kNone) MarkDead(item.slot);
}

void TweenManager::Invoke(const TweenCallback& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(std::string("tween callback threw: ") + e.what());
  } catch (...) {
    Log::Error("tween callback threw an unknown exception");
  }
}

// ---------------------------------------------------------------------------------------------
// Making tweens

TweenHandle TweenManager::CreateValue(Getter getter, Setter setter, const Vector4& end, int dims, float duration) {
  const uint32_t slot = Allocate(TweenProperty::Value);
  Hot& h = HotAt(slot);
  h.duration = std::max(duration, 0.0f);
  h.dims = static_cast<uint8_t>(std::clamp(dims, 1, 4));
  Cold& c = ColdAt(slot);
  c.getter = std::move(getter);
  c.setter = std::move(setter);
  c.end = end;
  return HandleOf(slot);
}

TweenHandle TweenManager::CreateTransformTween(Transform* target, TweenProperty property, const Vector3& end,
                                               float duration, int axis, RotateMode mode) {
  if (!target) {
    Log::Warning("tween of a missing transform ignored");
    return {};
  }
  const uint32_t slot = Allocate(property);
  Hot& h = HotAt(slot);
  h.duration = std::max(duration, 0.0f);
  h.transform = target;
  h.target = target->Handle();
  h.flags |= kHasTarget;
  h.axis = static_cast<int8_t>(axis);
  const bool rotation = property == TweenProperty::Rotation || property == TweenProperty::LocalRotation;
  if (rotation && mode == RotateMode::LocalAxisAdd) h.flags |= kAxisAdd;
  Cold& c = ColdAt(slot);
  c.end = Vector4(end, 0);
  c.rotateMode = mode;
  return HandleOf(slot);
}

TweenHandle TweenManager::CreatePathTween(Transform* target, TweenProperty property, const TweenPathPoint* points,
                                          int count, float duration, Ease ease) {
  TweenHandle handle = CreateTransformTween(target, property, Vector3(0), duration);
  if (!handle.Manager()) return handle;
  Hot& h = HotAt(handle.Slot());
  h.flags |= kPath;
  h.ease = ease;
  Cold& c = ColdAt(handle.Slot());
  c.path.assign(points, points + std::max(count, 0));
  return handle;
}

SequenceHandle TweenManager::CreateSequence() {
  const uint32_t slot = Allocate(TweenProperty::Sequence);
  HotAt(slot).ease = Ease::Linear;
  return SequenceHandle(this, slot, HotAt(slot).generation);
}

TweenHandle TweenManager::CreateDelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  const SequenceHandle sequence = CreateSequence();
  const uint32_t slot = sequence.Slot();
  Hot& h = HotAt(slot);
  h.duration = std::max(delay, 0.0f);
  if (ignoreTimeScale) h.flags |= kIgnoreTimeScale;
  Cold& c = ColdAt(slot);
  c.items.push_back(SequenceItem{h.duration, h.duration, kNone, std::move(callback)});
  c.lastInsert = h.duration;
  return sequence;
}

bool TweenManager::SequenceEditable(uint32_t sequence) {
  bool started = HotAt(sequence).flags & kStarted;
  for (uint32_t p = ColdAt(sequence).parent; p != kNone && !started; p = ColdAt(p).parent)
    started = HotAt(p).flags & kStarted;
  if (started) Log::Error("tween: a sequence cannot change once it has started playing");
  return !started;
}

bool TweenManager::InsertIntoSequence(uint32_t sequence, float time, uint32_t child) {
  if (!SequenceEditable(sequence)) return false;
  Hot& s = HotAt(sequence);
  Hot& ch = HotAt(child);
  bool cycle = child == sequence;
  for (uint32_t p = ColdAt(sequence).parent; p != kNone && !cycle; p = ColdAt(p).parent) cycle = p == child;
  if (cycle || (ch.flags & (kNested | kStarted))) {
    Log::Error("tween: only a tween that has not started and is in no sequence can join one");
    return false;
  }
  Cold& cc = ColdAt(child);
  // A delay becomes a later place on the timeline; endless loops cannot fit on one.
  const float start = std::max(time, 0.0f) + cc.delay;
  cc.delay = cc.delayLeft = 0;
  ch.flags &= ~kHasDelay;
  if (ch.loops < 0) ch.loops = 1;
  ch.flags |= kNested;
  ch.position = 0;
  cc.parent = sequence;
  const float length = ch.duration * static_cast<float>(ch.loops);
  Cold& sc = ColdAt(sequence);
  sc.items.push_back(SequenceItem{start, start + length, child, nullptr});
  sc.lastInsert = start;
  s.duration = std::max(s.duration, start + length);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Update

void TweenManager::Update(float scaledDt, float unscaledDt) {
  if (updating_) {
    Log::Error("tween: Update called from inside a tween callback; ignored");
    return;
  }
  updating_ = true;
  next_.clear();
  // Returns whether `slot` stays in the update list.
  auto keep = [this](uint32_t slot) {
    Hot& h = HotAt(slot);
    if ((h.flags & (kAlive | kNested)) == kAlive) return true;
    h.flags &= ~kListed;
    if (!(h.flags & kAlive) && !(h.flags & kNested)) Release(slot);
    return false;
  };
  // Tweens made by callbacks during this loop land past `count` and wait for the next frame.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    const uint32_t flags = HotAt(slot).flags;
    if ((flags & (kAlive | kNested | kPlaying | kComplete)) == (kAlive | kPlaying)) {
      try {
        Step(slot, (flags & kIgnoreTimeScale) ? unscaledDt : scaledDt);
      } catch (const std::exception& e) {
        Log::Error(std::string("tween stopped, its getter or setter threw: ") + e.what());
        MarkDead(slot);
      } catch (...) {
        Log::Error("tween stopped, its getter or setter threw an unknown exception");
        MarkDead(slot);
      }
    }
    if (keep(slot)) next_.push_back(slot);
  }
  for (size_t i = count; i < active_.size(); ++i)
    if (keep(active_[i])) next_.push_back(active_[i]);
  active_.swap(next_);
  next_.clear();
  updating_ = false;
}

void TweenManager::Step(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  if (h.flags & kHasDelay) {
    Cold& c = ColdAt(slot);
    c.delayLeft -= dt;
    if (c.delayLeft > 0) return;
    dt = -c.delayLeft;
    c.delayLeft = 0;
    h.flags &= ~kHasDelay;
  }
  if (h.property == TweenProperty::Sequence)
    AdvanceSequence(slot, dt);
  else
    StepTweener(slot, dt);
}

void TweenManager::StepTweener(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  const uint32_t generation = h.generation;
  if (!(h.flags & kStarted)) {
    if (!Startup(slot)) return;
  } else if (TargetGone(h)) {
    MarkDead(slot);
    return;
  }
  const float duration = h.duration;
  float position = h.position + dt;
  int steps = 0;
  bool completed = false;
  if (position >= duration) {
    if (duration <= 0) {
      // Nothing to play: one loop per update when endless, all of them at once otherwise.
      if (h.loops < 0) {
        steps = 1;
        ++h.completedLoops;
      } else {
        steps = h.loops - h.completedLoops;
        h.completedLoops = h.loops;
        completed = true;
      }
      position = 0;
    } else {
      while (position >= duration && (h.loops < 0 || h.completedLoops < h.loops)) {
        position -= duration;
        ++h.completedLoops;
        ++steps;
      }
      if (h.loops >= 0 && h.completedLoops >= h.loops) {
        completed = true;
        position = duration;
      }
    }
  }
  h.position = position;
  const bool atLegEnd = completed || duration <= 0;
  if (completed) h.flags |= kComplete;
  Apply(h, slot, atLegEnd ? h.completedLoops - 1 : h.completedLoops, atLegEnd ? duration : position);
  if (completed || (h.flags & (kOnUpdate | kOnStep))) Notify(slot, generation, steps, completed);
}

bool TweenManager::Startup(uint32_t slot) {
  Hot& h = HotAt(slot);
  const uint32_t generation = h.generation;
  if (TargetGone(h)) {
    MarkDead(slot);
    return false;
  }
  Cold& c = ColdAt(slot);
  Transform* t = h.transform;
  const bool axisAdd = h.flags & kAxisAdd;
  Vector4 current(0);
  switch (h.property) {
    case TweenProperty::Value:
      if (c.getter) {
        current = c.getter();
        if (!Alive(slot, generation)) return false;
      }
      break;
    case TweenProperty::Position:
      current = Vector4(t->Position(), 0);
      break;
    case TweenProperty::LocalPosition:
      current = Vector4(t->LocalPosition(), 0);
      break;
    case TweenProperty::LocalScale:
      current = Vector4(t->LocalScale(), 0);
      break;
    case TweenProperty::Rotation:
      current = axisAdd ? AsVector4(t->Rotation()) : Vector4(t->EulerAngles(), 0);
      break;
    case TweenProperty::LocalRotation:
      current = axisAdd ? AsVector4(t->LocalRotation()) : Vector4(t->LocalEulerAngles(), 0);
      break;
    case TweenProperty::Sequence:
      break;
  }
  h.flags |= kStarted;
  if (h.flags & kPath) {
    h.start = current;
    h.change = Vector4(0);
    return true;
  }
  if (axisAdd) {
    h.start = current;
    h.change = c.end;
    return true;
  }
  const Vector4 start = h.axis >= 0 ? Vector4(current[h.axis], 0, 0, 0) : current;
  const bool relative = h.flags & kRelative;
  const Vector4 end = relative ? start + c.end : c.end;
  Vector4 change = end - start;
  const bool rotation = h.property == TweenProperty::Rotation || h.property == TweenProperty::LocalRotation;
  if (rotation && c.rotateMode == RotateMode::Fast && !relative)
    for (int k = 0; k < 3; ++k) change[k] = math::DeltaAngle(start[k], end[k]);
  h.start = start;
  h.change = change;
  return true;
}

Vector3 TweenManager::PathOffset(const Hot& h, const Cold& c, float time) const {
  float segmentStart = 0;
  Vector3 from(0);
  for (const TweenPathPoint& point : c.path) {
    if (time < point.end) {
      const float length = point.end - segmentStart;
      const float t = length > 0 ? (time - segmentStart) / length : 1.0f;
      return from + (point.offset - from) * EvaluateEase(h.ease, t, h.overshoot);
    }
    segmentStart = point.end;
    from = point.offset;
  }
  return from;
}

void TweenManager::Apply(Hot& h, uint32_t slot, int leg, float legPosition) {
  const float duration = h.duration;
  const bool reversed = (h.flags & kYoyo) && (leg & 1);
  const float time = reversed ? duration - legPosition : legPosition;
  float eased = 0;
  Vector4 value;
  if (h.flags & kPath) {
    value = h.start + Vector4(PathOffset(h, ColdAt(slot), time), 0);
  } else {
    const float t = duration > 0 ? time / duration : (reversed ? 0.0f : 1.0f);
    eased = EvaluateEase(h.ease, t, h.overshoot);
    value = h.start + h.change * eased;
  }
  Transform* tr = h.transform;
  const int axis = h.axis;
  switch (h.property) {
    case TweenProperty::Value:
      ColdAt(slot).setter(value);
      break;
    case TweenProperty::LocalPosition:
      if (axis < 0) {
        tr->SetLocalPosition(Vector3(value));
      } else {
        Vector3 p = tr->LocalPosition();
        p[axis] = value.x;
        tr->SetLocalPosition(p);
      }
      break;
    case TweenProperty::Position:
      if (axis < 0) {
        tr->SetPosition(Vector3(value));
      } else {
        Vector3 p = tr->Position();
        p[axis] = value.x;
        tr->SetPosition(p);
      }
      break;
    case TweenProperty::LocalScale:
      if (axis < 0) {
        tr->SetLocalScale(Vector3(value));
      } else {
        Vector3 s = tr->LocalScale();
        s[axis] = value.x;
        tr->SetLocalScale(s);
      }
      break;
    case TweenProperty::LocalRotation:
      if (h.flags & kAxisAdd)
        tr->SetLocalRotation(AsQuaternion(h.start) * math::Euler(Vector3(h.change) * eased));
      else
        tr->SetLocalEulerAngles(Vector3(value));
      break;
    case TweenProperty::Rotation:
      if (h.flags & kAxisAdd)
        tr->SetRotation(AsQuaternion(h.start) * math::Euler(Vector3(h.change) * eased));
      else
        tr->SetEulerAngles(Vector3(value));
      break;
    case TweenProperty::Sequence:
      break;
  }
}

bool TweenManager::Notify(uint32_t slot, uint32_t generation, int steps, bool completed) {
  if (HotAt(slot).flags & kOnUpdate) {
    Invoke(ColdAt(slot).onUpdate);
    if (!Alive(slot, generation)) return false;
  }
  for (int i = 0; i < steps && (HotAt(slot).flags & kOnStep); ++i) {
    Invoke(ColdAt(slot).onStepComplete);
    if (!Alive(slot, generation)) return false;
  }
  if (!completed || !(HotAt(slot).flags & kComplete)) return true;  // restarted by a callback
  if (HotAt(slot).flags & kOnComplete) {
    Invoke(ColdAt(slot).onComplete);
    if (!Alive(slot, generation)) return false;
  }
  const uint32_t flags = HotAt(slot).flags;
  if ((flags & kComplete) && (flags & kAutoKill) && !(flags & kNested)) {
    MarkDead(slot);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sequences

float TweenManager::SequenceTime(const Hot& h, int leg, float legPosition) const {
  const float duration = h.duration;
  const bool reversed = (h.flags & kYoyo) && (leg & 1);
  float time = reversed ? duration - legPosition : legPosition;
  if (h.ease != Ease::Linear && duration > 0) time = duration * EvaluateEase(h.ease, time / duration, h.overshoot);
  return time;
}

void TweenManager::AdvanceSequence(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  const uint32_t generation = h.generation;
  if (TargetGone(h)) {
    MarkDead(slot);
    return;
  }
  h.flags |= kStarted;
  const float duration = h.duration;
  float position = h.position + dt;
  int steps = 0;
  bool completed = false;
  for (;;) {
    const bool reachesEnd = position >= duration;
    const float time = SequenceTime(h, h.completedLoops, reachesEnd ? duration : position);
    Cold& c = ColdAt(slot);
    const float from = c.childTime;
    const bool fresh = c.fresh;
    c.childTime = time;
    c.fresh = false;
    if (!SequencePass(slot, from, time, fresh, true)) return;
    if (!reachesEnd) break;
    ++h.completedLoops;
    ++steps;
    if (h.loops >= 0 && h.completedLoops >= h.loops) {
      completed = true;
      position = duration;
      break;
    }
    position = duration > 0 ? position - duration : 0;
    if (!(h.flags & kYoyo)) {
      RewindSequence(slot);
      if (!Alive(slot, generation)) return;
    }
    c.childTime = SequenceTime(h, h.completedLoops, 0);
    c.fresh = true;
    if (duration <= 0) break;  // an endless empty sequence loops once per update
  }
  h.position = position;
  if (completed) h.flags |= kComplete;
  Notify(slot, generation, steps, completed);
}

bool TweenManager::SequencePass(uint32_t slot, float from, float to, bool includeFrom, bool fire) {
  const uint32_t generation = HotAt(slot).generation;
  // Items are fixed once the sequence plays, and stay in place until its slot is released.
  const std::vector<SequenceItem>& items = ColdAt(slot).items;
  const size_t n = items.size();
  if (to >= from) {
    for (size_t i = 0; i < n; ++i) {
      const SequenceItem& item = items[i];
      if (item.start > to || item.end < from || (item.end == from && !includeFrom)) continue;
      if (item.slot == kNone) {
        if (!fire) continue;
        Invoke(item.callback);
      } else {
        const uint32_t childFlags = HotAt(item.slot).flags;
        if (!(childFlags & kAlive) || (!fire && !(childFlags & kStarted))) continue;
        GotoNested(item.slot, std::clamp(to - item.start, 0.0f, item.end - item.start), true, fire);
      }
      if (!Alive(slot, generation)) return false;
    }
  } else {
    // Backwards: the time-reverse of the forward pass, visiting items last to first.
    for (size_t i = n; i-- > 0;) {
      const SequenceItem& item = items[i];
      if (item.start > from || (item.start == from && !includeFrom) || item.end < to) continue;
      if (item.slot == kNone) {
        if (!fire) continue;
        Invoke(item.callback);
      } else {
        const uint32_t childFlags = HotAt(item.slot).flags;
        if (!(childFlags & kAlive) || !(childFlags & kStarted)) continue;
        GotoNested(item.slot, std::clamp(to - item.start, 0.0f, item.end - item.start), false, fire);
      }
      if (!Alive(slot, generation)) return false;
    }
  }
  return true;
}

void TweenManager::RewindSequence(uint32_t slot) {
  Cold& c = ColdAt(slot);
  const float from = c.childTime;
  c.childTime = 0;
  SequencePass(slot, from, 0, true, false);
}

void TweenManager::GotoNested(uint32_t slot, float time, bool forward, bool fire) {
  Hot& h = HotAt(slot);
  if (h.property != TweenProperty::Sequence) {
    GotoTweener(slot, time, forward, fire);
    return;
  }
  if (forward) {
    if (h.flags & kComplete) return;
    const float current = static_cast<float>(h.completedLoops) * h.duration + h.position;
    AdvanceSequence(slot, time == kToTheEnd ? kToTheEnd : std::max(time - current, 0.0f));
    return;
  }
  if (!(h.flags & kStarted)) return;
  const int loops = std::max(h.loops, 1);
  int leg = 0;
  float legPosition = 0;
  if (h.duration > 0) {
    leg = std::min(static_cast<int>(time / h.duration), loops - 1);
    legPosition = time - static_cast<float>(leg) * h.duration;
  }
  Cold& c = ColdAt(slot);
  const float from = c.childTime;
  const float to = SequenceTime(h, leg, legPosition);
  c.childTime = to;
  c.fresh = false;
  h.completedLoops = leg;
  h.position = legPosition;
  h.flags &= ~kComplete;
  SequencePass(slot, from, to, false, fire);
}

void TweenManager::GotoTweener(uint32_t slot, float time, bool forward, bool fire) {
  Hot& h = HotAt(slot);
  const uint32_t generation = h.generation;
  if (!(h.flags & kStarted)) {
    if (!forward || !Startup(slot)) return;
  } else if (TargetGone(h)) {
    MarkDead(slot);
    return;
  }
  const float duration = h.duration;
  const int loops = std::max(h.loops, 1);
  const int before = h.completedLoops;
  const bool wasComplete = h.flags & kComplete;
  const bool complete = time >= duration * static_cast<float>(loops);
  int leg;
  float legPosition;
  if (complete) {
    h.completedLoops = loops;
    leg = loops - 1;
    legPosition = duration;
    h.flags |= kComplete;
  } else {
    leg = std::min(static_cast<int>(time / duration), loops - 1);
    legPosition = time - static_cast<float>(leg) * duration;
    h.completedLoops = leg;
    h.flags &= ~kComplete;
  }
  h.position = time;
  Apply(h, slot, leg, legPosition);
  if (!fire) return;
  if (!forward) {
    if (HotAt(slot).flags & kOnUpdate) Invoke(ColdAt(slot).onUpdate);
    return;
  }
  Notify(slot, generation, std::max(HotAt(slot).completedLoops - before, 0), complete && !wasComplete);
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenManager::RestartSlot(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (h.flags & kNested) return;  // it plays with its sequence
  Cold& c = ColdAt(slot);
  if (h.property == TweenProperty::Sequence) {
    if (h.flags & kStarted) RewindSequence(slot);
    c.childTime = 0;
    c.fresh = true;
  } else if (h.flags & kStarted) {
    if (TargetGone(h)) {
      MarkDead(slot);
      return;
    }
    Apply(h, slot, 0, 0);
  }
  if (!(h.flags & kAlive)) return;
  h.position = 0;
  h.completedLoops = 0;
  h.flags = (h.flags & ~kComplete) | kPlaying;
  c.delayLeft = c.delay;
  if (c.delay > 0) h.flags |= kHasDelay;
}

void TweenManager::CompleteNow(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (h.loops < 0 || (h.flags & kComplete)) return;
  h.flags &= ~kHasDelay;
  if (h.property == TweenProperty::Sequence) {
    h.flags |= kStarted;
    AdvanceSequence(slot, kToTheEnd);
  } else {
    GotoTweener(slot, kToTheEnd, true, true);
  }
}

void TweenManager::KillSlot(uint32_t slot, bool complete) {
  const Hot& h = HotAt(slot);
  if (!(h.flags & kAlive)) return;
  const uint32_t generation = h.generation;
  if (complete) {
    CompleteNow(slot);
    if (!Alive(slot, generation)) return;
  }
  MarkDead(slot);
}

template <class Match>
int TweenManager::KillMatching(bool complete, bool includeNested, Match&& match) {
  int killed = 0;
  auto killOne = [&](uint32_t slot) {
    const uint32_t generation = HotAt(slot).generation;
    KillSlot(slot, complete);
    if (!Alive(slot, generation)) ++killed;
  };
  // Depth first through a sequence's items, for tweens of a target inside sequences.
  auto visitNested = [&](auto& self, uint32_t sequence) -> void {
    const uint32_t generation = HotAt(sequence).generation;
    const std::vector<SequenceItem>& items = ColdAt(sequence).items;
    for (size_t i = 0; i < items.size() && Alive(sequence, generation); ++i) {
      const uint32_t child = items[i].slot;
      if (child == kNone || !(HotAt(child).flags & kAlive)) continue;
      if (match(child))
        killOne(child);
      else if (HotAt(child).property == TweenProperty::Sequence)
        self(self, child);
    }
  };
  // Tweens that completion callbacks make while this runs are left alone.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    const uint32_t flags = HotAt(slot).flags;
    if (!(flags & kAlive) || (flags & kNested)) continue;
    if (match(slot))
      killOne(slot);
    else if (includeNested && HotAt(slot).property == TweenProperty::Sequence)
      visitNested(visitNested, slot);
  }
  return killed;
}

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  const ObjectHandle handle = target->Handle();
  return KillMatching(complete, true, [&](uint32_t slot) {
    const Hot& h = HotAt(slot);
    return (h.flags & kHasTarget) && h.target == handle;
  });
}

int TweenManager::KillById(int id, bool complete) {
  if (id == kNoTweenId) return 0;
  return KillMatching(complete, false, [&](uint32_t slot) { return ColdAt(slot).id == id; });
}

int TweenManager::KillAll(bool complete, std::initializer_list<int> spareIds) {
  return KillAll(complete, spareIds.begin(), spareIds.size());
}

int TweenManager::KillAll(bool complete, const int* spareIds, size_t spareCount) {
  return KillMatching(complete, false, [&](uint32_t slot) {
    const int id = ColdAt(slot).id;
    return id == kNoTweenId || std::find(spareIds, spareIds + spareCount, id) == spareIds + spareCount;
  });
}

void TweenManager::Clear() {
  for (uint32_t slot : active_) MarkDead(slot);
  if (updating_) return;  // the running update lets them go
  for (uint32_t slot : active_) {
    Hot& h = HotAt(slot);
    if (!(h.flags & kListed)) continue;  // seen twice
    h.flags &= ~kListed;
    if (!(h.flags & kNested)) Release(slot);
  }
  active_.clear();
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (uint32_t slot : active_) {
    const uint32_t flags = HotAt(slot).flags;
    if ((flags & (kAlive | kNested)) == kAlive) ++count;
  }
  return count;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  const ObjectHandle handle = target->Handle();
  auto visit = [&](auto& self, uint32_t slot) -> bool {
    const Hot& h = HotAt(slot);
    if (!(h.flags & kAlive)) return false;
    if ((h.flags & kHasTarget) && h.target == handle) return true;
    if (h.property == TweenProperty::Sequence)
      for (const SequenceItem& item : ColdAt(slot).items)
        if (item.slot != kNone && self(self, item.slot)) return true;
    return false;
  };
  for (uint32_t slot : active_)
    if (!(HotAt(slot).flags & kNested) && visit(visit, slot)) return true;
  return false;
}

}  // namespace engine
