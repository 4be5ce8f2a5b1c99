#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/QuickEuler.h"

namespace engine {

namespace {

// The manager the facade uses on this thread; each manager links to the one it replaced.
thread_local TweenManager* tCurrent = nullptr;

constexpr float kToTheEnd = std::numeric_limits<float>::infinity();

Quaternion AsQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 AsVector4(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

// What a kernel writes. Punches, shakes and anything unusual share the generic kernel.
// Value kinds follow ValueForm's order, from Setter1.
enum class Kind : uint32_t {
  Generic,
  Setter1,
  Setter2,
  Setter3,
  Setter4,
  Float,
  Vector2,
  Vector3,
  Vector4,
  Int,
  LocalMove,
  LocalMoveAxis,
  Move,
  MoveAxis,
  Scale,
  ScaleAxis,
  LocalRotate,
  Rotate,
  LocalRotateAdd,
  RotateAdd,
};
constexpr uint32_t kKinds = static_cast<uint32_t>(Kind::RotateAdd) + 1;
constexpr uint32_t kEases = static_cast<uint32_t>(Ease::InOutBack) + 1;
// Kernel 0 is the generic one; every other kind has one kernel per ease.
constexpr uint32_t kKernelCount = 1 + (kKinds - 1) * kEases;
constexpr Kind KindOf(uint32_t kernel) {
  return kernel == 0 ? Kind::Generic : static_cast<Kind>((kernel - 1) / kEases + 1);
}
constexpr Ease EaseOf(uint32_t kernel) { return static_cast<Ease>(kernel == 0 ? 0 : (kernel - 1) % kEases); }
static_assert(kKernelCount <= 256, "a kernel must fit in the top byte of the flags");
constexpr bool IsSetterKind(Kind k) { return k >= Kind::Setter1 && k <= Kind::Setter4; }
constexpr bool IsFieldKind(Kind k) { return k >= Kind::Float && k <= Kind::Int; }
// Kinds that run no game code when written, and so can run from a pack.
constexpr bool IsPackTransformKind(Kind k) {
  return k == Kind::LocalMove || k == Kind::LocalMoveAxis || k == Kind::Scale || k == Kind::ScaleAxis ||
         k == Kind::LocalRotate;
}
constexpr bool IsPackKind(Kind k) { return IsFieldKind(k) || IsPackTransformKind(k); }
constexpr int LanesOf(Kind k) {
  switch (k) {
    case Kind::Setter1:
    case Kind::Float:
    case Kind::Int:
      return 1;
    case Kind::Setter2:
    case Kind::Vector2:
      return 2;
    case Kind::Setter3:
    case Kind::Vector3:
      return 3;
    default:
      return 4;
  }
}

// glm::mix's a·(1 − t) + b·t on the lanes a kind uses: exactly the start at 0, the end at 1.
template <int Lanes>
inline Vector4 MixLanes(const Vector4& a, const Vector4& b, float t) {
  if constexpr (Lanes == 1)
    return Vector4(a.x * (1.0f - t) + b.x * t, 0, 0, 0);
  else
    return glm::mix(a, b, t);
}

// Nearest integer, halves to even, as std::lrint; without its library call where the processor
// rounds that way by itself.
inline int RoundToInt(float x) {
#if defined(__SSE__)
  return _mm_cvt_ss2si(_mm_set_ss(x));
#else
  return static_cast<int>(std::lrint(x));
#endif
}

// Writes one value into field storage of the given kind.
template <Kind K>
inline void StoreField(void* field, const Vector4& v) {
  if constexpr (K == Kind::Float)
    *static_cast<float*>(field) = v.x;
  else if constexpr (K == Kind::Int)
    *static_cast<int*>(field) = RoundToInt(v.x);
  else if constexpr (K == Kind::Vector2)
    *static_cast<engine::Vector2*>(field) = engine::Vector2(v);
  else if constexpr (K == Kind::Vector3)
    *static_cast<engine::Vector3*>(field) = engine::Vector3(v);
  else
    *static_cast<engine::Vector4*>(field) = v;
}

// Writes a packed tween's value: `v` holds its lanes, or a rotation's w, x, y, z.
template <Kind K>
inline void WritePacked(void* out, const float* v, uint8_t mode) {
  if constexpr (K == Kind::Float) {
    *static_cast<float*>(out) = v[0];
  } else if constexpr (K == Kind::Int) {
    *static_cast<int*>(out) = RoundToInt(v[0]);
  } else if constexpr (K == Kind::Vector2) {
    *static_cast<engine::Vector2*>(out) = engine::Vector2(v[0], v[1]);
  } else if constexpr (K == Kind::Vector3) {
    *static_cast<engine::Vector3*>(out) = engine::Vector3(v[0], v[1], v[2]);
  } else if constexpr (K == Kind::Vector4) {
    *static_cast<engine::Vector4*>(out) = engine::Vector4(v[0], v[1], v[2], v[3]);
  } else if constexpr (K == Kind::LocalMove) {
    static_cast<Transform*>(out)->SetLocalPosition(Vector3(v[0], v[1], v[2]));
  } else if constexpr (K == Kind::LocalMoveAxis) {
    Transform* tr = static_cast<Transform*>(out);
    Vector3 position = tr->LocalPosition();
    position[mode >> TweenPack::kAxisShift] = v[0];
    tr->SetLocalPosition(position);
  } else if constexpr (K == Kind::Scale) {
    static_cast<Transform*>(out)->SetLocalScale(Vector3(v[0], v[1], v[2]));
  } else if constexpr (K == Kind::ScaleAxis) {
    Transform* tr = static_cast<Transform*>(out);
    Vector3 scale = tr->LocalScale();
    scale[mode >> TweenPack::kAxisShift] = v[0];
    tr->SetLocalScale(scale);
  } else {
    static_assert(K == Kind::LocalRotate);
    static_cast<Transform*>(out)->SetLocalRotation(Quaternion(v[0], v[1], v[2], v[3]));
  }
}

inline void PrefetchForWrite(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  (void)p;
#endif
}

// 1/duration, nudged up until duration * it >= 1 exactly, so that the inline path of Update
// (position * it < 1) never runs for a position that has reached the duration.
float RoundedUpInverse(float duration) {
  if (duration <= 0) return std::numeric_limits<float>::infinity();
  float inv = 1.0f / duration;
  while (static_cast<double>(duration) * static_cast<double>(inv) < 1.0)
    inv = std::nextafter(inv, std::numeric_limits<float>::infinity());
  return inv;
}

}  // namespace

// A manager is made and destroyed on one thread (its World's).
TweenManager::TweenManager() : previous_(tCurrent) {
  tCurrent = this;
  packOf_.fill(kNoPack);
}

TweenManager::~TweenManager() {
  Clear();
  // Managers may end in any order: unlink this one wherever it sits in the chain.
  if (tCurrent == this) {
    tCurrent = previous_;
    return;
  }
  for (TweenManager* m = tCurrent; m; m = m->previous_)
    if (m->previous_ == this) {
      m->previous_ = previous_;
      return;
    }
}

TweenManager& TweenManager::Current() {
  if (!tCurrent) throw std::logic_error("tweens used with no TweenManager (create a World first)");
  return *tCurrent;
}

bool TweenManager::HasCurrent() { return tCurrent != nullptr; }

TweenManager* TweenManager::MakeCurrent(TweenManager* manager) { return std::exchange(tCurrent, manager); }

std::vector<TweenPathPoint>& TweenManager::PathScratch(int count) {
  pathScratch_.resize(static_cast<size_t>(std::max(count, 0)));
  return pathScratch_;
}

Transform* TweenManager::TransformOf(const Hot& h) {
  if (h.property == TweenProperty::Value || h.property == TweenProperty::Sequence) return nullptr;
  return static_cast<Transform*>(ObjectTable::Resolve(h.target));
}

void TweenManager::RefreshKernel(Hot& h) {
  Kind kind = Kind::Generic;
  if (!(h.flags & (kPath | kSequence))) {
    const bool oneAxis = h.axis >= 0;
    const bool add = h.flags & kAxisAdd;
    switch (h.property) {
      case TweenProperty::Value:
        kind = static_cast<Kind>(static_cast<uint32_t>(Kind::Setter1) + static_cast<uint32_t>(h.form));
        break;
      case TweenProperty::LocalRotation:
        kind = add ? Kind::LocalRotateAdd : Kind::LocalRotate;
        break;
      case TweenProperty::Rotation:
        kind = add ? Kind::RotateAdd : Kind::Rotate;
        break;
      case TweenProperty::LocalPosition:
        kind = oneAxis ? Kind::LocalMoveAxis : Kind::LocalMove;
        break;
      case TweenProperty::Position:
        kind = oneAxis ? Kind::MoveAxis : Kind::Move;
        break;
      case TweenProperty::LocalScale:
        kind = oneAxis ? Kind::ScaleAxis : Kind::Scale;
        break;
      default:
        break;
    }
  }
  const uint32_t ease = static_cast<uint32_t>(h.ease);
  if (ease >= kEases) kind = Kind::Generic;
  const uint32_t kernel = kind == Kind::Generic ? 0 : 1 + (static_cast<uint32_t>(kind) - 1) * kEases + ease;
  h.flags = (h.flags & ~kKernelMask) | (kernel << kKernelShift);
}

// ---------------------------------------------------------------------------------------------
// Slots

TweenManager::Hot* TweenManager::Resolve(uint32_t slot, uint32_t generation) {
  if (slot >= slotCount_) return nullptr;
  Hot& h = HotAt(slot);
  if (ColdAt(slot).generation != generation || !(h.flags & kAlive)) return nullptr;
  Unpack(slot);
  return &h;
}

const TweenManager::Hot* TweenManager::Resolve(uint32_t slot, uint32_t generation) const {
  if (slot >= slotCount_) return nullptr;
  const Hot& h = HotAt(slot);
  return (ColdAt(slot).generation == generation && (h.flags & kAlive)) ? &h : nullptr;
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
      // Every slot can hold a delayed call (one item) without allocating when it is made.
      for (uint32_t i = 0; i < kChunkSize; ++i) coldChunks_.back()[i].items.reserve(1);
      loopChunks_.push_back(std::make_unique<Loop[]>(kChunkSize));
      setterChunks_.push_back(std::make_unique<Setter[]>(kChunkSize));
      fields_.resize(fields_.size() + kChunkSize, nullptr);
      packPlaces_.resize(packPlaces_.size() + kChunkSize);
      ReserveForSlots();
    }
    slot = slotCount_++;
  }
  Hot& h = HotAt(slot);
  h = Hot{};
  h.property = property;
  h.flags = kAlive | kPlaying | kAutoKill | kListed;
  ColdAt(slot).order = nextOrder_++;
  h.slot = slot;
  active_.push_back(slot);
  activeHot_.push_back(&h);
  return slot;
}

void TweenManager::SetDuration(uint32_t slot, float duration) {
  duration = std::max(duration, 0.0f);
  LoopAt(slot).duration = duration;
  HotAt(slot).invDuration = RoundedUpInverse(duration);
}

void TweenManager::SetCompletedLoops(uint32_t slot, int loops) {
  LoopAt(slot).completedLoops = loops;
  Hot& h = HotAt(slot);
  if ((h.flags & kYoyo) && (loops & 1))
    h.flags |= kReversed;
  else
    h.flags &= ~kReversed;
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
  // Field by field, so the vectors keep their storage for the slot's next tween. The generation
  // stays: it moved on when the tween ended.
  c.items.clear();
  c.path.clear();
  SetterAt(slot) = nullptr;
  FieldAt(slot) = nullptr;
  c.getter = nullptr;
  c.onComplete = nullptr;
  c.onStepComplete = nullptr;
  c.onUpdate = nullptr;
  LoopAt(slot).duration = 0;
  LoopAt(slot).loops = 1;
  LoopAt(slot).completedLoops = 0;
  c.end = Vector4(0);
  c.delay = c.delayLeft = 0;
  c.id = kNoTweenId;
  c.parent = kNone;
  c.rotateMode = RotateMode::Fast;
  c.lastInsert = c.childTime = 0;
  c.fresh = true;
  h.flags = 0;
  free_.push_back(slot);
}

void TweenManager::ReserveForSlots() {
  // None of these lists ever holds more entries than there are slots.
  const size_t n = hotChunks_.size() * kChunkSize;
  free_.reserve(n);
  active_.reserve(n);
  activeHot_.reserve(n);
  deferred_.reserve(n);
  rejoined_.reserve(n);
  for (auto& pack : packs_) pack->Reserve(n);
}

void TweenManager::MarkDead(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (!(h.flags & kAlive)) return;
  Unpack(slot);  // back into the update list, which lets the slot go
  h.flags &= ~(kAlive | kPlaying);
  Cold& c = ColdAt(slot);
  if (++c.generation == 0) c.generation = 1;
  // Callbacks stay in place until the slot is released: one of them may be running right now.
  if (h.flags & kSequence)
    for (const SequenceItem& item : c.items)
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

TweenHandle TweenManager::CreateValue(Getter getter, Setter setter, const Vector4& end, float duration, int lanes) {
  const uint32_t slot = Allocate(TweenProperty::Value);
  SetDuration(slot, duration);
  HotAt(slot).form = static_cast<ValueForm>(std::clamp(lanes, 1, 4) - 1);
  Cold& c = ColdAt(slot);
  c.getter = std::move(getter);
  SetterAt(slot) = std::move(setter);
  c.end = end;
  return HandleOf(slot);
}

TweenHandle TweenManager::CreateField(const Object* owner, ValueForm form, void* field, const Vector4& end,
                                      float duration) {
  if (!owner || !field || form < ValueForm::Float) {
    Log::Warning("tween of a field without storage or an owner object ignored");
    return {};
  }
  const uint32_t slot = Allocate(TweenProperty::Value);
  SetDuration(slot, duration);
  Hot& h = HotAt(slot);
  h.form = form;
  h.target = owner->Handle();
  h.flags |= kHasTarget;
  FieldAt(slot) = field;
  ColdAt(slot).end = end;
  return HandleOf(slot);
}

TweenHandle TweenManager::CreateTransformTween(Transform* target, TweenProperty property, const Vector3& end,
                                               float duration, int axis, RotateMode mode) {
  if (!target) {
    Log::Warning("tween of a missing transform ignored");
    return {};
  }
  const uint32_t slot = Allocate(property);
  SetDuration(slot, duration);
  Hot& h = HotAt(slot);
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
  ColdAt(handle.Slot()).path.assign(points, points + std::max(count, 0));
  return handle;
}

SequenceHandle TweenManager::CreateSequence() {
  const uint32_t slot = Allocate(TweenProperty::Sequence);
  Hot& h = HotAt(slot);
  h.ease = Ease::Linear;
  h.flags |= kSequence;
  SetDuration(slot, 0);
  return SequenceHandle(this, slot, ColdAt(slot).generation);
}

TweenHandle TweenManager::CreateDelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  const SequenceHandle sequence = CreateSequence();
  const uint32_t slot = sequence.Slot();
  SetDuration(slot, delay);
  if (ignoreTimeScale) HotAt(slot).flags |= kIgnoreTimeScale;
  Cold& c = ColdAt(slot);
  c.items.push_back(SequenceItem{LoopAt(slot).duration, LoopAt(slot).duration, kNone, std::move(callback)});
  c.lastInsert = LoopAt(slot).duration;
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
  if (LoopAt(child).loops < 0) LoopAt(child).loops = 1;
  ch.flags |= kNested;
  ch.position = 0;
  cc.parent = sequence;
  const float length = LoopAt(child).duration * static_cast<float>(LoopAt(child).loops);
  Cold& sc = ColdAt(sequence);
  sc.items.push_back(SequenceItem{start, start + length, child, nullptr});
  sc.lastInsert = start;
  SetDuration(sequence, std::max(LoopAt(sequence).duration, start + length));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Update

template <uint32_t Kernel>
void TweenManager::RunBatch(size_t& i, size_t count, float scaledDt, float unscaledDt) {
  constexpr Kind kind = KindOf(Kernel);
  constexpr Ease ease = EaseOf(Kernel);
  // The clock is part of what a run shares, so the run's frame time is picked once.
  constexpr uint32_t kMask = kFastMask | kKernelMask | kIgnoreTimeScale;
  size_t j = i;
  const uint32_t want = kFastWant | (Kernel << kKernelShift) | (activeHot_[j]->flags & kIgnoreTimeScale);
  const float dt = (want & kIgnoreTimeScale) ? unscaledDt : scaledDt;

  if constexpr (kind == Kind::Generic) {
    // Anything unusual: written through the general path, one tween at a time.
    for (; j < count; ++j) {
      Hot& h = *activeHot_[j];
      const uint32_t flags = h.flags;
      if ((flags & kMask) != want) break;
      const float position = h.position + dt;
      float t = position * h.invDuration;
      if (!(t < 1.0f)) break;  // a loop ends: the full step handles it
      if ((flags & kHasTarget) && !ObjectTable::Resolve(h.target)) break;
      h.position = position;
      if (flags & kReversed) t = 1.0f - t;
      i = j;  // what a throwing setter stops
      Write(h, h.slot, EvaluateEase(h.ease, t, h.overshoot));
    }
  } else if constexpr (IsFieldKind(kind)) {
    // Field tweens write plain storage and run no game code: one tight loop. Nothing can end an
    // object during it, so an owner found alive stays alive, and runs of one owner's tweens check
    // it once.
    void* const* fields = fields_.data();
    ObjectHandle alive{};  // generation 0: matches no owner
    for (; j < count; ++j) {
      Hot& h = *activeHot_[j];
      uint32_t flags = h.flags;
      if ((flags & kMask) != want) break;
      if (!(h.target == alive)) {
        if (!ObjectTable::Resolve(h.target)) break;
        alive = h.target;
      }
      float position = h.position + dt;
      float t = position * h.invDuration;
      if (!(t < 1.0f)) {
        if (!WrapInRun(h, position)) break;
        t = position * h.invDuration;
        flags = h.flags;  // a yoyo turns round
      }
      h.position = position;
      if (flags & kReversed) t = 1.0f - t;
      StoreField<kind>(fields[h.slot], MixLanes<LanesOf(kind)>(h.start, h.end, EvaluateEase(ease, t, h.overshoot)));
    }
  } else if constexpr (IsSetterKind(kind)) {
    // Setters are game code and may change any tween, so each value is written before the next
    // tween is looked at; only the lanes the setter takes are worked out.
    for (; j < count; ++j) {
      Hot& h = *activeHot_[j];
      const uint32_t flags = h.flags;
      if ((flags & kMask) != want) break;
      if ((flags & kHasTarget) && !ObjectTable::Resolve(h.target)) break;
      float position = h.position + dt;
      float t = position * h.invDuration;
      if (!(t < 1.0f)) {
        if (!WrapInRun(h, position)) break;
        t = position * h.invDuration;
      }
      h.position = position;
      if (h.flags & kReversed) t = 1.0f - t;
      i = j;  // what a throwing setter stops
      SetterAt(h.slot)(MixLanes<LanesOf(kind)>(h.start, h.end, EvaluateEase(ease, t, h.overshoot)));
    }
  } else {
    // Transform writes run no game code, so a block of tweens is evaluated first (no calls in
    // that loop: the object table and the constants stay in registers, and the transforms are
    // fetched early), then written in order. The axis kernels read the other axes when writing,
    // so two tweens of one transform still see each other.
    constexpr size_t kBlock = 32;
    constexpr bool kRotation = kind == Kind::LocalRotate || kind == Kind::Rotate || kind == Kind::LocalRotateAdd ||
                               kind == Kind::RotateAdd;
    struct Pending {
      Vector4 value;
      Transform* transform;
      const Hot* hot;
      int axis;
    };
    Pending pending[kBlock];
    bool more = true;
    while (more && j < count) {
      const size_t blockEnd = std::min(count, j + kBlock);
      const size_t first = j;
      size_t n = 0;
      for (; j < blockEnd; ++j) {
        Hot& h = *activeHot_[j];
        float position = h.position + dt;
        float t = position * h.invDuration;
        Transform* tr;
        if ((h.flags & kMask) != want || !(tr = static_cast<Transform*>(ObjectTable::Resolve(h.target))) ||
            (!(t < 1.0f) && !WrapInRun(h, position))) {
          more = false;
          break;
        }
        t = position * h.invDuration;
        const uint32_t flags = h.flags;
        // Both ends of the transform: the pose at the front, and the cached-matrix state at the back
        // that every setter checks. Only a hint: a wrong guess about the layout costs nothing.
        PrefetchForWrite(&tr->LocalPosition());
        PrefetchForWrite(reinterpret_cast<const char*>(tr) + sizeof(Transform) - 1);
        h.position = position;
        if (flags & kReversed) t = 1.0f - t;
        Pending& p = pending[n++];
        const float eased = EvaluateEase(ease, t, h.overshoot);
        if constexpr (kind == Kind::LocalRotateAdd || kind == Kind::RotateAdd) {
          p.value = Vector4(Vector3(h.end) * eased, 0);  // the share of the angles to add
        } else {
          // mix() gives exactly the start at 0 and exactly the end at 1; all four lanes at once,
          // the one-axis kernels use the first.
          p.value = glm::mix(h.start, h.end, eased);
        }
        p.transform = tr;
        p.hot = &h;
        p.axis = h.axis;
      }
      if constexpr (kRotation) {
        // Angles to rotations in a loop of their own: each is a long chain of arithmetic, and
        // only a loop without branches lets the processor run several side by side.
        for (size_t k = 0; k < n; ++k) {
          Pending& p = pending[k];
          const Quaternion q = QuickEuler(Vector3(p.value));
          // Added rotations turn the start rotation about its own axes.
          if constexpr (kind == Kind::LocalRotateAdd || kind == Kind::RotateAdd)
            p.value = AsVector4(AsQuaternion(p.hot->start) * q);
          else
            p.value = AsVector4(q);
        }
      }
      for (size_t k = 0; k < n; ++k) {
        const Pending& p = pending[k];
        Transform* tr = p.transform;
        i = first + k;
        if constexpr (kind == Kind::LocalMove) {
          tr->SetLocalPosition(Vector3(p.value));
        } else if constexpr (kind == Kind::LocalMoveAxis) {
          Vector3 v = tr->LocalPosition();
          v[p.axis] = p.value.x;
          tr->SetLocalPosition(v);
        } else if constexpr (kind == Kind::Move) {
          tr->SetPosition(Vector3(p.value));
        } else if constexpr (kind == Kind::MoveAxis) {
          Vector3 v = tr->Position();
          v[p.axis] = p.value.x;
          tr->SetPosition(v);
        } else if constexpr (kind == Kind::Scale) {
          tr->SetLocalScale(Vector3(p.value));
        } else if constexpr (kind == Kind::ScaleAxis) {
          Vector3 v = tr->LocalScale();
          v[p.axis] = p.value.x;
          tr->SetLocalScale(v);
        } else if constexpr (kind == Kind::LocalRotate || kind == Kind::LocalRotateAdd) {
          tr->SetLocalRotation(AsQuaternion(p.value));
        } else {
          static_assert(kind == Kind::Rotate || kind == Kind::RotateAdd);
          tr->SetRotation(AsQuaternion(p.value));
        }
      }
    }
  }
  i = j;
}

template <size_t... Kernels>
constexpr auto TweenManager::MakeBatches(std::index_sequence<Kernels...>) {
  return std::array<Batch, sizeof...(Kernels)>{&TweenManager::RunBatch<static_cast<uint32_t>(Kernels)>...};
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
  static constexpr auto kBatches = MakeBatches(std::make_index_sequence<kKernelCount>());
  static constexpr auto kPackable = [] {
    std::array<bool, 256> packable{};
    for (uint32_t k = 0; k < kKernelCount; ++k) packable[k] = IsPackKind(KindOf(k));
    return packable;
  }();
  if (updating_) {
    Log::Error("tween: Update called from inside a tween callback; ignored");
    return;
  }
  updating_ = true;
  packsRun_ = 0;
  rejoined_.clear();
  bool ended = false;  // something left the update list
  // Tweens made by callbacks during this loop land past `count` and wait for the next frame.
  const size_t count = active_.size();
  size_t i = 0;
  while (i < count) {
    // A setter, getter or callback that throws stops its own tween; the loop goes on after it.
    try {
      while (i < count) {
        const uint32_t slot = active_[i];
        Hot& h = HotAt(slot);
        const uint32_t flags = h.flags;
        if ((flags & kFastMask) == kFastWant) {
          // A tween that runs with nothing to call and writes no game code moves to a pack, which
          // updates it below, this update already.
          if (kPackable[flags >> kKernelShift] && TryPack(slot)) {
            ended = true;
            ++i;
            continue;
          }
          // The common case: a run of tweens inside a loop, target alive, nothing to call.
          const size_t from = i;
          (this->*kBatches[flags >> kKernelShift])(i, count, scaledDt, unscaledDt);
          if (i != from) continue;
          // This one needs the full step.
        }
        if ((flags & (kAlive | kNested)) != kAlive) {
          ended = true;
        } else if ((flags & (kPlaying | kComplete)) == kPlaying) {
          Step(slot, (flags & kIgnoreTimeScale) ? unscaledDt : scaledDt);
          if (!(h.flags & kAlive)) ended = true;
        }
        ++i;
      }
    } catch (const std::exception& e) {
      Log::Error(std::string("tween stopped, its getter or setter threw: ") + e.what());
      MarkDead(active_[i++]);
      ended = true;
    } catch (...) {
      Log::Error("tween stopped, its getter or setter threw an unknown exception");
      MarkDead(active_[i++]);
      ended = true;
    }
  }
  UpdatePacks(scaledDt, unscaledDt, ended);
  for (size_t k = count; k < active_.size() && !ended; ++k)
    if ((HotAt(active_[k]).flags & (kAlive | kNested)) != kAlive) ended = true;
  updating_ = false;
  if (ended) Compact();
}

void TweenManager::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    const uint32_t slot = active_[i];
    Hot& h = HotAt(slot);
    if ((h.flags & (kAlive | kNested | kPacked)) == kAlive) {
      activeHot_[kept] = &h;
      active_[kept++] = slot;
      continue;
    }
    h.flags &= ~kListed;
    if (h.flags & kPacked) continue;  // its pack updates it
    if (!(h.flags & kAlive) && !(h.flags & kNested)) Release(slot);
  }
  active_.resize(kept);
  activeHot_.resize(kept);
}

bool TweenManager::WrapInRun(Hot& h, float& position) {
  if (h.flags & kOnStep) return false;
  Loop& l = LoopAt(h.slot);
  if (l.loops >= 0 && l.completedLoops + 1 >= l.loops) return false;  // the last loop completes
  const float wrapped = position - l.duration;
  if (!(wrapped >= 0) || !(wrapped * h.invDuration < 1.0f)) return false;
  // SetCompletedLoops without its look-up of the slot.
  l.completedLoops += 1;
  if ((h.flags & kYoyo) && (l.completedLoops & 1))
    h.flags |= kReversed;
  else
    h.flags &= ~kReversed;
  position = wrapped;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Packs

bool TweenManager::PackEntryOf(uint32_t slot, TweenPack::Entry& e, uint32_t& key) {
  Hot& h = HotAt(slot);
  const uint32_t kernel = h.flags >> kKernelShift;
  const Kind kind = KindOf(kernel);
  const Loop& loop = LoopAt(slot);
  if ((h.flags & kFastMask) != kFastWant || !IsPackKind(kind) || !(loop.duration > 0) || !(h.flags & kHasTarget))
    return false;
  void* out = IsFieldKind(kind) ? FieldAt(slot) : static_cast<void*>(TransformOf(h));
  if (!out) return false;  // the full step ends it
  // Field tweens pack by kernel. The transform kinds share one pack, so that tweens of one
  // transform still apply in the order they were made.
  key = (IsFieldKind(kind) ? kernel : 0u) | ((h.flags & kIgnoreTimeScale) ? 256u : 0u);
  const uint32_t axis = h.axis > 0 ? static_cast<uint32_t>(h.axis) : 0u;
  e.slot = slot;
  e.order = ColdAt(slot).order;
  e.kernel = static_cast<uint8_t>(kernel);
  e.mode = static_cast<uint8_t>(((h.flags & kReversed) ? TweenPack::kReversed : 0) |
                                ((h.flags & kYoyo) ? TweenPack::kYoyo : 0) |
                                ((h.flags & kOnStep) ? TweenPack::kOnStep : 0) | (axis << TweenPack::kAxisShift));
  e.target = h.target;
  e.out = out;
  e.position = h.position;
  e.duration = loop.duration;
  e.inverse = h.invDuration;
  e.overshoot = h.overshoot;
  e.loops = loop.loops;
  e.completed = loop.completedLoops;
  e.start = h.start;
  e.end = h.end;
  return true;
}

bool TweenManager::TryPack(uint32_t slot) {
  TweenPack::Entry e;
  uint32_t key = 0;
  if (!PackEntryOf(slot, e, key)) return false;
  uint16_t& index = packOf_[key];
  if (index == kNoPack) {
    index = static_cast<uint16_t>(packs_.size());
    const Kind kind = KindOf(e.kernel);
    packs_.push_back(std::make_unique<TweenPack>(IsFieldKind(kind) ? LanesOf(kind) : 3));
    packs_.back()->Reserve(hotChunks_.size() * kChunkSize);
    packKernels_.push_back(key);
  }
  TweenPack& pack = *packs_[index];
  const size_t at = pack.Insert(e);
  // Entries after it moved up one.
  for (size_t i = at; i < pack.Size(); ++i)
    if (pack.slot[i] != TweenPack::kNoSlot) packPlaces_[pack.slot[i]] = PackPlace{index, static_cast<uint32_t>(i)};
  HotAt(slot).flags |= kPacked;
  return true;
}

void TweenManager::Unpack(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (!(h.flags & kPacked)) return;
  PackPlace& place = packPlaces_[slot];
  TweenPack& pack = *packs_[place.pack];
  const size_t i = place.index;
  h.position = pack.position[i];
  LoopAt(slot).completedLoops = pack.completed[i];
  if (pack.mode[i] & TweenPack::kReversed)
    h.flags |= kReversed;
  else
    h.flags &= ~kReversed;
  // Left before its pack's turn in this update: it still gets its update, after the packs.
  if (updating_ && place.pack >= packsRun_) rejoined_.push_back(slot);
  pack.Remove(i);
  place = PackPlace{};
  h.flags &= ~kPacked;
  if (!(h.flags & kListed)) {
    h.flags |= kListed;
    active_.push_back(slot);
    activeHot_.push_back(&h);
  }
}

int TweenManager::CompletedLoopsOf(uint32_t slot) const {
  if (HotAt(slot).flags & kPacked) {
    const PackPlace& place = packPlaces_[slot];
    return packs_[place.pack]->completed[place.index];
  }
  return LoopAt(slot).completedLoops;
}

inline bool TweenManager::WrapInPack(TweenPack& pack, size_t i, float& position) {
  const uint8_t mode = pack.mode[i];
  if (mode & TweenPack::kOnStep) return false;
  const int32_t loops = pack.loops[i];
  const int32_t completed = pack.completed[i];
  if (loops >= 0 && completed + 1 >= loops) return false;  // the last loop completes
  const float duration = pack.duration[i];
  const float wrapped = position - duration;
  if (!(wrapped >= 0) || !(wrapped < duration)) return false;
  pack.completed[i] = completed + 1;
  if (mode & TweenPack::kYoyo) pack.mode[i] = mode ^ TweenPack::kReversed;
  position = wrapped;
  return true;
}

template <uint32_t Kernel>
void TweenManager::RunPackInBlocks(TweenPack& pack, size_t first, size_t count, float dt) {
  constexpr Kind kind = KindOf(Kernel);
  if constexpr (IsPackKind(kind)) {
    constexpr Ease ease = EaseOf(Kernel);
    constexpr size_t kLanes = IsFieldKind(kind) ? static_cast<size_t>(LanesOf(kind)) : 3;
    constexpr bool kRotation = kind == Kind::LocalRotate;
    // Blocks small enough for their values to stay in the first-level cache between the loops.
    constexpr size_t kBlock = 256;
    float* __restrict const position = pack.position.data();
    const float* __restrict const duration = pack.duration.data();
    const float* __restrict const inverse = pack.inverse.data();
    const uint8_t* __restrict const mode = pack.mode.data();
    const float* __restrict const overshoot = pack.overshoot.data();
    const float* __restrict const ends = pack.ends.data();
    void* const* const out = pack.out.data();
    const ObjectHandle* const target = pack.target.data();
    alignas(64) float values[kBlock * kLanes];
    alignas(64) float rotations[kRotation ? kBlock * 4 : 1];
    // Targets found alive stay alive until some object goes.
    const bool check = pack.aliveAt != ObjectTable::Departures();
    // Runs of one owner's tweens check it once; nothing in here can end an object.
    ObjectHandle alive{};  // generation 0: matches no owner
    for (size_t block = first; block < count; block += kBlock) {
      const size_t n = std::min(kBlock, count - block);
      float* __restrict const p = position + block;
      const float* __restrict const d = duration + block;
      // Time moves on; a loop that ends keeps its old position here and is looked at below.
      int loopEnds = 0;
      for (size_t i = 0; i < n; ++i) {
        const float next = p[i] + dt;
        const bool end = !(next < d[i]);
        loopEnds += end;
        p[i] = end ? p[i] : next;
      }
      if (loopEnds) {
        for (size_t i = 0; i < n; ++i) {
          float next = p[i] + dt;
          if (next < d[i]) continue;
          if (WrapInPack(pack, block + i, next))
            p[i] = next;
          else
            deferred_.push_back(static_cast<uint32_t>(block + i));  // the full step takes it from here
        }
      }
      // The values, with no branches and no calls.
      const float* __restrict const inv = inverse + block;
      const uint8_t* __restrict const m = mode + block;
      const float* __restrict const o = overshoot + block;
      const float* __restrict const e0 = ends + block * 2 * kLanes;
      for (size_t i = 0; i < n; ++i) {
        float t = std::min(p[i] * inv[i], 1.0f);
        // Backwards: 1 - t, exactly, without a branch.
        const float back = static_cast<float>(m[i] & TweenPack::kReversed);
        t = back + t * (1.0f - 2.0f * back);
        const float e = EvaluateEase(ease, t, o[i]);
        // mix() as the full step does: exactly the start at 0 and the end at 1.
        for (size_t l = 0; l < kLanes; ++l)
          values[i * kLanes + l] = e0[i * 2 * kLanes + l] * (1.0f - e) + e0[i * 2 * kLanes + kLanes + l] * e;
      }
      if constexpr (kRotation) QuickEulerBlock(values, rotations, n);  // angles to rotations
      // The writes, each after its target is known to be alive.
      for (size_t i = 0; i < n; ++i) {
        const size_t at = block + i;
        if constexpr (!IsFieldKind(kind)) {
          // The transforms are scattered: ask for one a few tweens ahead, at both ends.
          if (at + 16 < count) {
            PrefetchForWrite(out[at + 16]);
            PrefetchForWrite(static_cast<const char*>(out[at + 16]) + sizeof(Transform) - 1);
          }
        }
        if (check && !(target[at] == alive)) {
          if (!ObjectTable::Resolve(target[at])) {
            deferred_.push_back(static_cast<uint32_t>(at));
            continue;
          }
          alive = target[at];
        }
        const float* v = kRotation ? rotations + i * 4 : values + i * kLanes;
        WritePacked<kind>(out[at], v, mode[at]);
      }
    }
  } else {
    (void)pack;
    (void)first;
    (void)count;
    (void)dt;
  }
}

template <uint32_t Kernel>
void TweenManager::RunPackInOneLoop(TweenPack& pack, size_t first, size_t count, float dt) {
  constexpr Kind kind = KindOf(Kernel);
  if constexpr (IsPackKind(kind)) {
    constexpr Ease ease = EaseOf(Kernel);
    constexpr size_t kLanes = IsFieldKind(kind) ? static_cast<size_t>(LanesOf(kind)) : 3;
    float* const position = pack.position.data();
    const float* const duration = pack.duration.data();
    const float* const inverse = pack.inverse.data();
    const uint8_t* const mode = pack.mode.data();
    const float* const overshoot = pack.overshoot.data();
    const float* const ends = pack.ends.data();
    void* const* const out = pack.out.data();
    const ObjectHandle* const target = pack.target.data();
    // Runs of one owner's tweens check it once; nothing in here can end an object.
    ObjectHandle alive{};  // generation 0: matches no owner
    // Targets found alive stay alive until some object goes.
    const bool check = pack.aliveAt != ObjectTable::Departures();
    for (size_t i = first; i < count; ++i) {
      if constexpr (!IsFieldKind(kind)) {
        // The transforms are scattered: ask for one a few tweens ahead, at both ends.
        if (i + 16 < count) {
          PrefetchForWrite(out[i + 16]);
          PrefetchForWrite(static_cast<const char*>(out[i + 16]) + sizeof(Transform) - 1);
        }
      }
      if (check && !(target[i] == alive)) {
        if (!ObjectTable::Resolve(target[i])) {
          deferred_.push_back(static_cast<uint32_t>(i));
          continue;
        }
        alive = target[i];
      }
      float p = position[i] + dt;
      if (!(p < duration[i]) && !WrapInPack(pack, i, p)) {
        deferred_.push_back(static_cast<uint32_t>(i));
        continue;
      }
      position[i] = p;
      float t = std::min(p * inverse[i], 1.0f);
      // Backwards: 1 - t, exactly, without a branch.
      const float back = static_cast<float>(mode[i] & TweenPack::kReversed);
      t = back + t * (1.0f - 2.0f * back);
      const float e = EvaluateEase(ease, t, overshoot[i]);
      const float* from = ends + i * 2 * kLanes;
      const float* to = from + kLanes;
      // mix() as the full step does: exactly the start at 0 and the end at 1.
      float v[kLanes];
      for (size_t l = 0; l < kLanes; ++l) v[l] = from[l] * (1.0f - e) + to[l] * e;
      static_assert(kind != Kind::LocalRotate, "rotations run in blocks");
      WritePacked<kind>(out[i], v, mode[i]);
    }
  } else {
    (void)pack;
    (void)first;
    (void)count;
    (void)dt;
  }
}

template <uint32_t Kernel>
void TweenManager::RunPack(TweenPack& pack, size_t first, size_t count, float dt) {
  // One number per tween, or a rotation: the arithmetic takes loops of their own, which the
  // compiler vectorises. Other values and transforms gain nothing from that and run best in one
  // loop.
  constexpr Kind kind = KindOf(Kernel);
  if constexpr (kind == Kind::Float || kind == Kind::Int || kind == Kind::LocalRotate)
    RunPackInBlocks<Kernel>(pack, first, count, dt);
  else
    RunPackInOneLoop<Kernel>(pack, first, count, dt);
}

template <size_t... Kernels>
constexpr auto TweenManager::MakePackRuns(std::index_sequence<Kernels...>) {
  return std::array<PackRun, sizeof...(Kernels)>{&TweenManager::RunPack<static_cast<uint32_t>(Kernels)>...};
}

void TweenManager::UpdatePacks(float scaledDt, float unscaledDt, bool& ended) {
  static constexpr auto kRuns = MakePackRuns(std::make_index_sequence<kKernelCount>());
  for (size_t k = 0; k < packs_.size(); ++k) {
    TweenPack& pack = *packs_[k];
    pack.Compact([this, k](uint32_t slot, size_t index) {
      packPlaces_[slot] = PackPlace{static_cast<uint32_t>(k), static_cast<uint32_t>(index)};
    });
    if (pack.Size() == 0) continue;
    const uint32_t key = packKernels_[k];
    const float dt = (key & 256u) ? unscaledDt : scaledDt;
    deferred_.clear();
    // Runs of one kernel, each through its own loop.
    const uint8_t* kernels = pack.kernel.data();
    const size_t size = pack.Size();
    for (size_t i = 0; i < size;) {
      size_t j = i + 1;
      while (j < size && kernels[j] == kernels[i]) ++j;
      (this->*kRuns[kernels[i]])(pack, i, j, dt);
      i = j;
    }
    // Those found gone leave below, so the rest are alive now.
    pack.aliveAt = ObjectTable::Departures();
    packsRun_ = static_cast<uint32_t>(k + 1);
    // What the pack could not take further gets the full step, from its position before this
    // update, in the pack's order. Callbacks of one may end others of this pack: those have left
    // it by then.
    if (deferred_.size() > 1) {
      std::sort(deferred_.begin(), deferred_.end());
      deferred_.erase(std::unique(deferred_.begin(), deferred_.end()), deferred_.end());
    }
    for (const uint32_t i : deferred_) {
      const uint32_t slot = pack.slot[i];
      if (slot == TweenPack::kNoSlot) continue;
      Unpack(slot);
      Step(slot, dt);
      // Still running with nothing to call (a loop ended, say): back into its own place.
      TweenPack::Entry e;
      uint32_t entryKey = 0;
      if (pack.slot[i] == TweenPack::kNoSlot && PackEntryOf(slot, e, entryKey) && entryKey == key) {
        pack.Refill(i, e);
        packPlaces_[slot] = PackPlace{static_cast<uint32_t>(k), i};
        HotAt(slot).flags |= kPacked;
        ended = true;  // the update list lets it go again
      } else if (!(HotAt(slot).flags & kAlive)) {
        ended = true;
      }
    }
  }
  packsRun_ = static_cast<uint32_t>(packs_.size());
  for (size_t r = 0; r < rejoined_.size(); ++r) {
    const uint32_t slot = rejoined_[r];
    const uint32_t flags = HotAt(slot).flags;
    if ((flags & (kAlive | kNested | kPlaying | kComplete | kPacked)) != (kAlive | kPlaying)) continue;
    Step(slot, (flags & kIgnoreTimeScale) ? unscaledDt : scaledDt);
    if (!(HotAt(slot).flags & kAlive)) ended = true;
  }
  rejoined_.clear();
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
  if (h.flags & kSequence)
    AdvanceSequence(slot, dt);
  else
    StepTweener(slot, dt);
}

void TweenManager::StepTweener(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  Cold& c = ColdAt(slot);
  const uint32_t generation = c.generation;
  if (!(h.flags & kStarted)) {
    if (!Startup(slot)) return;
  } else if (TargetGone(h)) {
    MarkDead(slot);
    return;
  }
  const float duration = LoopAt(slot).duration;
  float position = h.position + dt;
  int steps = 0;
  bool completed = false;
  if (position >= duration) {
    int loopsDone = LoopAt(slot).completedLoops;
    if (duration <= 0) {
      // Nothing to play: one loop per update when endless, all of them at once otherwise.
      if (LoopAt(slot).loops < 0) {
        steps = 1;
        ++loopsDone;
      } else {
        steps = LoopAt(slot).loops - loopsDone;
        loopsDone = LoopAt(slot).loops;
        completed = true;
      }
      position = 0;
    } else {
      while (position >= duration && (LoopAt(slot).loops < 0 || loopsDone < LoopAt(slot).loops)) {
        position -= duration;
        ++loopsDone;
        ++steps;
      }
      if (LoopAt(slot).loops >= 0 && loopsDone >= LoopAt(slot).loops) {
        completed = true;
        position = duration;
      }
    }
    SetCompletedLoops(slot, loopsDone);
  }
  h.position = position;
  const bool atLegEnd = completed || duration <= 0;
  if (completed) h.flags |= kComplete;
  Apply(h, slot, atLegEnd ? LoopAt(slot).completedLoops - 1 : LoopAt(slot).completedLoops, atLegEnd ? duration : position);
  if (completed || steps > 0 || (h.flags & kOnUpdate)) Notify(slot, generation, steps, completed);
}

bool TweenManager::Startup(uint32_t slot) {
  Hot& h = HotAt(slot);
  Cold& c = ColdAt(slot);
  const uint32_t generation = c.generation;
  if (TargetGone(h)) {
    MarkDead(slot);
    return false;
  }
  Transform* t = TransformOf(h);
  const bool axisAdd = h.flags & kAxisAdd;
  Vector4 current(0);
  switch (h.property) {
    case TweenProperty::Value:
      if (IsField(h)) {
        current = ReadValue(slot);
      } else if (c.getter) {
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
  RefreshKernel(h);
  if (h.flags & kPath) {
    h.start = h.end = current;
    return true;
  }
  if (axisAdd) {
    h.start = current;
    h.end = c.end;
    return true;
  }
  const Vector4 start = h.axis >= 0 ? Vector4(current[h.axis], 0, 0, 0) : current;
  const bool relative = h.flags & kRelative;
  Vector4 end = relative ? start + c.end : c.end;
  const bool rotation = h.property == TweenProperty::Rotation || h.property == TweenProperty::LocalRotation;
  if (rotation && c.rotateMode == RotateMode::Fast && !relative)
    for (int k = 0; k < 3; ++k) end[k] = start[k] + math::DeltaAngle(start[k], end[k]);
  h.start = start;
  h.end = end;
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
  const Cold& c = ColdAt(slot);
  const float duration = LoopAt(slot).duration;
  const bool reversed = (h.flags & kYoyo) && (leg & 1);
  const float time = reversed ? duration - legPosition : legPosition;
  if (h.flags & kPath) {
    const Vector4 value = h.start + Vector4(PathOffset(h, c, time), 0);
    h.end = value;  // a path writes its current value through the same step as any tween
    Write(h, slot, 1.0f);
    return;
  }
  // Exact division here: this path also lands tweens on their very ends.
  const float t = duration > 0 ? std::min(time / duration, 1.0f) : (reversed ? 0.0f : 1.0f);
  Write(h, slot, EvaluateEase(h.ease, t, h.overshoot));
}

void TweenManager::Write(Hot& h, uint32_t slot, float eased) { Write(h, slot, eased, TransformOf(h)); }

void TweenManager::Write(Hot& h, uint32_t slot, float eased, Transform* tr) {
  if (!tr && h.property != TweenProperty::Value) return;  // its target has just gone
  // mix() gives exactly the start at 0 and exactly the end at 1.
  const int axis = h.axis;
  switch (h.property) {
    case TweenProperty::Value:
      WriteValue(h, slot, glm::mix(h.start, h.end, eased));
      break;
    case TweenProperty::LocalPosition:
      if (axis < 0) {
        tr->SetLocalPosition(glm::mix(Vector3(h.start), Vector3(h.end), eased));
      } else {
        Vector3 p = tr->LocalPosition();
        p[axis] = glm::mix(h.start.x, h.end.x, eased);
        tr->SetLocalPosition(p);
      }
      break;
    case TweenProperty::Position:
      if (axis < 0) {
        tr->SetPosition(glm::mix(Vector3(h.start), Vector3(h.end), eased));
      } else {
        Vector3 p = tr->Position();
        p[axis] = glm::mix(h.start.x, h.end.x, eased);
        tr->SetPosition(p);
      }
      break;
    case TweenProperty::LocalScale:
      if (axis < 0) {
        tr->SetLocalScale(glm::mix(Vector3(h.start), Vector3(h.end), eased));
      } else {
        Vector3 s = tr->LocalScale();
        s[axis] = glm::mix(h.start.x, h.end.x, eased);
        tr->SetLocalScale(s);
      }
      break;
    case TweenProperty::LocalRotation:
      if (h.flags & kAxisAdd)
        tr->SetLocalRotation(AsQuaternion(h.start) * math::Euler(Vector3(h.end) * eased));
      else
        tr->SetLocalEulerAngles(glm::mix(Vector3(h.start), Vector3(h.end), eased));
      break;
    case TweenProperty::Rotation:
      if (h.flags & kAxisAdd)
        tr->SetRotation(AsQuaternion(h.start) * math::Euler(Vector3(h.end) * eased));
      else
        tr->SetEulerAngles(glm::mix(Vector3(h.start), Vector3(h.end), eased));
      break;
    case TweenProperty::Sequence:
      break;
  }
}

Vector4 TweenManager::ReadValue(uint32_t slot) {
  const void* field = FieldAt(slot);
  switch (HotAt(slot).form) {
    case ValueForm::Float:
      return Vector4(*static_cast<const float*>(field), 0, 0, 0);
    case ValueForm::Int:
      return Vector4(static_cast<float>(*static_cast<const int*>(field)), 0, 0, 0);
    case ValueForm::Vector2:
      return Vector4(*static_cast<const engine::Vector2*>(field), 0, 0);
    case ValueForm::Vector3:
      return Vector4(*static_cast<const engine::Vector3*>(field), 0);
    case ValueForm::Vector4:
      return *static_cast<const engine::Vector4*>(field);
    default:
      return Vector4(0);
  }
}

void TweenManager::WriteValue(const Hot& h, uint32_t slot, const Vector4& value) {
  switch (h.form) {
    case ValueForm::Float:
      StoreField<Kind::Float>(FieldAt(slot), value);
      break;
    case ValueForm::Int:
      StoreField<Kind::Int>(FieldAt(slot), value);
      break;
    case ValueForm::Vector2:
      StoreField<Kind::Vector2>(FieldAt(slot), value);
      break;
    case ValueForm::Vector3:
      StoreField<Kind::Vector3>(FieldAt(slot), value);
      break;
    case ValueForm::Vector4:
      StoreField<Kind::Vector4>(FieldAt(slot), value);
      break;
    default:
      SetterAt(slot)(value);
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

float TweenManager::SequenceTime(uint32_t slot, int leg, float legPosition) const {
  const Hot& h = HotAt(slot);
  const float duration = LoopAt(slot).duration;
  const bool reversed = (h.flags & kYoyo) && (leg & 1);
  float time = reversed ? duration - legPosition : legPosition;
  if (h.ease != Ease::Linear && duration > 0) time = duration * EvaluateEase(h.ease, time / duration, h.overshoot);
  return time;
}

void TweenManager::AdvanceSequence(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  Cold& c = ColdAt(slot);
  const uint32_t generation = c.generation;
  if (TargetGone(h)) {
    MarkDead(slot);
    return;
  }
  h.flags |= kStarted;
  const float duration = LoopAt(slot).duration;
  float position = h.position + dt;
  int steps = 0;
  bool completed = false;
  for (;;) {
    const bool reachesEnd = position >= duration;
    const float time = SequenceTime(slot, LoopAt(slot).completedLoops, reachesEnd ? duration : position);
    const float from = c.childTime;
    const bool fresh = c.fresh;
    c.childTime = time;
    c.fresh = false;
    if (!SequencePass(slot, from, time, fresh, true)) return;
    if (!reachesEnd) break;
    SetCompletedLoops(slot, LoopAt(slot).completedLoops + 1);
    ++steps;
    if (LoopAt(slot).loops >= 0 && LoopAt(slot).completedLoops >= LoopAt(slot).loops) {
      completed = true;
      position = duration;
      break;
    }
    position = duration > 0 ? position - duration : 0;
    if (!(h.flags & kYoyo)) {
      RewindSequence(slot);
      if (!Alive(slot, generation)) return;
    }
    c.childTime = SequenceTime(slot, LoopAt(slot).completedLoops, 0);
    c.fresh = true;
    if (duration <= 0) break;  // an endless empty sequence loops once per update
  }
  h.position = position;
  if (completed) h.flags |= kComplete;
  Notify(slot, generation, steps, completed);
}

bool TweenManager::SequencePass(uint32_t slot, float from, float to, bool includeFrom, bool fire) {
  const uint32_t generation = ColdAt(slot).generation;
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
  if (!(h.flags & kSequence)) {
    GotoTweener(slot, time, forward, fire);
    return;
  }
  Cold& c = ColdAt(slot);
  if (forward) {
    if (h.flags & kComplete) return;
    const float current = static_cast<float>(LoopAt(slot).completedLoops) * LoopAt(slot).duration + h.position;
    AdvanceSequence(slot, time == kToTheEnd ? kToTheEnd : std::max(time - current, 0.0f));
    return;
  }
  if (!(h.flags & kStarted)) return;
  const int loops = std::max(LoopAt(slot).loops, 1);
  int leg = 0;
  float legPosition = 0;
  if (LoopAt(slot).duration > 0) {
    leg = std::min(static_cast<int>(time / LoopAt(slot).duration), loops - 1);
    legPosition = time - static_cast<float>(leg) * LoopAt(slot).duration;
  }
  const float from = c.childTime;
  const float to = SequenceTime(slot, leg, legPosition);
  c.childTime = to;
  c.fresh = false;
  SetCompletedLoops(slot, leg);
  h.position = legPosition;
  h.flags &= ~kComplete;
  SequencePass(slot, from, to, false, fire);
}

void TweenManager::GotoTweener(uint32_t slot, float time, bool forward, bool fire) {
  Hot& h = HotAt(slot);
  Cold& c = ColdAt(slot);
  const uint32_t generation = c.generation;
  if (!(h.flags & kStarted)) {
    if (!forward || !Startup(slot)) return;
  } else if (TargetGone(h)) {
    MarkDead(slot);
    return;
  }
  const float duration = LoopAt(slot).duration;
  const int loops = std::max(LoopAt(slot).loops, 1);
  const int before = LoopAt(slot).completedLoops;
  const bool wasComplete = h.flags & kComplete;
  const bool complete = time >= duration * static_cast<float>(loops);
  int leg;
  float legPosition;
  if (complete) {
    SetCompletedLoops(slot, loops);
    leg = loops - 1;
    legPosition = duration;
    h.flags |= kComplete;
  } else {
    leg = std::min(static_cast<int>(time / duration), loops - 1);
    legPosition = time - static_cast<float>(leg) * duration;
    SetCompletedLoops(slot, leg);
    h.flags &= ~kComplete;
  }
  h.position = time;
  Apply(h, slot, leg, legPosition);
  if (!fire) return;
  if (!forward) {
    if (HotAt(slot).flags & kOnUpdate) Invoke(c.onUpdate);
    return;
  }
  Notify(slot, generation, std::max(LoopAt(slot).completedLoops - before, 0), complete && !wasComplete);
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenManager::RestartSlot(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (h.flags & kNested) return;  // it plays with its sequence
  Cold& c = ColdAt(slot);
  if (h.flags & kSequence) {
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
  SetCompletedLoops(slot, 0);
  h.flags = (h.flags & ~kComplete) | kPlaying;
  c.delayLeft = c.delay;
  if (c.delay > 0) h.flags |= kHasDelay;
}

void TweenManager::CompleteNow(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (LoopAt(slot).loops < 0 || (h.flags & kComplete)) return;
  h.flags &= ~kHasDelay;
  if (h.flags & kSequence)
    AdvanceSequence(slot, kToTheEnd);
  else
    GotoTweener(slot, kToTheEnd, true, true);
}

void TweenManager::KillSlot(uint32_t slot, bool complete) {
  if (!(HotAt(slot).flags & kAlive)) return;
  Unpack(slot);
  const uint32_t generation = ColdAt(slot).generation;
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
    const uint32_t generation = ColdAt(slot).generation;
    KillSlot(slot, complete);
    if (!Alive(slot, generation)) ++killed;
  };
  // Depth first through a sequence's items, for tweens of a target inside sequences.
  auto visitNested = [&](auto& self, uint32_t sequence) -> void {
    const uint32_t generation = ColdAt(sequence).generation;
    const std::vector<SequenceItem>& items = ColdAt(sequence).items;
    for (size_t i = 0; i < items.size() && Alive(sequence, generation); ++i) {
      const uint32_t child = items[i].slot;
      if (child == kNone || !(HotAt(child).flags & kAlive)) continue;
      if (match(child))
        killOne(child);
      else if (HotAt(child).flags & kSequence)
        self(self, child);
    }
  };
  // Packed tweens first (nothing packed is a sequence); ending one puts it into the update list,
  // and tweens that completion callbacks make while this runs are left alone.
  for (size_t p = 0; p < packs_.size(); ++p) {
    const size_t size = packs_[p]->Size();
    for (size_t i = 0; i < size; ++i) {
      const uint32_t slot = packs_[p]->slot[i];
      if (slot != TweenPack::kNoSlot && match(slot)) killOne(slot);
    }
  }
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    const uint32_t flags = HotAt(slot).flags;
    if (!(flags & kAlive) || (flags & kNested) || (flags & kPacked)) continue;
    if (match(slot))
      killOne(slot);
    else if (includeNested && (flags & kSequence))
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
  // Packed tweens first: ending them puts them back into the update list.
  for (auto& pack : packs_)
    for (size_t i = 0; i < pack->Size(); ++i)
      if (pack->slot[i] != TweenPack::kNoSlot) MarkDead(pack->slot[i]);
  for (size_t i = 0; i < active_.size(); ++i) MarkDead(active_[i]);
  if (!updating_) Compact();  // otherwise the running update lets them go
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (uint32_t slot : active_)
    if ((HotAt(slot).flags & (kAlive | kNested | kPacked)) == kAlive) ++count;
  for (const auto& pack : packs_) count += static_cast<int>(pack->Size() - pack->holes);
  return count;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  const ObjectHandle handle = target->Handle();
  auto visit = [&](auto& self, uint32_t slot) -> bool {
    const Hot& h = HotAt(slot);
    if (!(h.flags & kAlive)) return false;
    if ((h.flags & kHasTarget) && h.target == handle) return true;
    if (h.flags & kSequence)
      for (const SequenceItem& item : ColdAt(slot).items)
        if (item.slot != kNone && self(self, item.slot)) return true;
    return false;
  };
  for (uint32_t slot : active_)
    if (!(HotAt(slot).flags & kNested) && visit(visit, slot)) return true;
  for (const auto& pack : packs_)
    for (const uint32_t slot : pack->slot)
      if (slot != TweenPack::kNoSlot && visit(visit, slot)) return true;
  return false;
}

}  // namespace engine
