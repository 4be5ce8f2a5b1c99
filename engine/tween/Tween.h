#pragma once
// Handles to running tweens and sequences. A handle names a pooled tween slot and the generation
// the slot had when the tween was made; once the tween ends (completed, killed, or its target
// destroyed) the slot's generation moves on and every handle to it reads inactive, so keeping a
// handle past the end of its tween is always safe. An empty handle reads inactive too, and every
// call on an inactive handle does nothing.
//
// Configure a tween before its first update: the setters that shape its timing (loops, delay,
// relative) are read when it starts. A tween added to a sequence belongs to it from then on; its
// timing is fixed when it is added, and it plays, pauses and restarts with the sequence.

#include <cstdint>

#include "engine/tween/Ease.h"
#include "engine/tween/SmallFunction.h"

namespace engine {

class Object;
class TweenManager;
class TweenHandle;

/// How a looping tween starts each new loop.
enum class LoopType : uint8_t {
  Restart,  // from the start value again
  Yoyo,     // odd loops play the previous one backwards
};

/// How a rotation tween reaches its end angles.
enum class RotateMode : uint8_t {
  Fast,           // the shortest way on each axis, never more than 180 degrees
  FastBeyond360,  // exactly the given angles, so 720 turns twice
  LocalAxisAdd,   // the given angles are added to the start rotation, about its own axes
};

/// Something a tween calls: on completion, per loop, per update, or as a sequence step.
using TweenCallback = SmallFunction<void()>;

/// Tween ids are non-zero; 0 means "no id".
inline constexpr int kNoTweenId = 0;

/// The fluent controls shared by tweens and sequences. Setters return the handle they were called
/// on, so calls chain: Tweens::LocalMoveX(t, 2, 1).SetEase(Ease::Linear).OnComplete(fn).
template <class Self>
class TweenControls {
 public:
  /// Replaces the ease. `overshoot` is how far the back eases go past their ends.
  Self SetEase(Ease ease, float overshoot = kDefaultOvershoot) const;
  /// Plays `loops` times (-1: without end; 0 counts as 1; below -1 as -1). Each leg counts, so two
  /// yoyo loops go there and back.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
  /// Waits `seconds` before the first update that moves it. In a sequence it shifts the tween.
  Self SetDelay(float seconds) const;
  /// true: runs on the real-time clock, unaffected by the time scale.
  Self SetUpdate(bool ignoreTimeScale) const;
  /// Tags the tween for KillById and for sparing in KillAll. Ids are non-zero.
  Self SetId(int id) const;
  /// Ties a value tween, sequence or delayed call to an object: it ends quietly once the object is
  /// destroyed, and Kill(target) finds it. Tweens of a transform are already tied to it.
  Self SetTarget(const Object* target) const;
  /// The end value is an offset from the start value rather than an absolute value.
  Self SetRelative(bool relative = true) const;
  /// false: the tween stays (complete, not playing) after its end, so it can be restarted.
  Self SetAutoKill(bool autoKill) const;
  /// Runs once, when the last loop ends (never for endless loops).
  Self OnComplete(TweenCallback callback) const;
  /// Runs at the end of every loop, the last one included.
  Self OnStepComplete(TweenCallback callback) const;
  /// Runs after every update that applied a value.
  Self OnUpdate(TweenCallback callback) const;

  void Pause() const;
  void Play() const;
  /// Back to the start (its value and its delay) and playing.
  void Restart() const;
  /// Stops it. With `complete` it first jumps to its end and its completion callback runs; an
  /// endless tween is simply stopped.
  void Kill(bool complete = false) const;

  /// The tween still exists (not completed-and-removed, killed, or ended with its target).
  bool IsActive() const;
  /// Active, not paused and not complete.
  bool IsPlaying() const;
  /// Reached its end (only observable with SetAutoKill(false)).
  bool IsComplete() const;
  /// Loops finished so far.
  int CompletedLoops() const;
  /// Length of one loop, or of all loops when `includeLoops` (-1 for endless).
  float Duration(bool includeLoops = false) const;
  int Id() const;

  TweenManager* Manager() const { return manager_; }
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return generation_; }
  bool operator==(const TweenControls& o) const {
    return manager_ == o.manager_ && slot_ == o.slot_ && generation_ == o.generation_;
  }

 protected:
  TweenControls() = default;
  TweenControls(TweenManager* manager, uint32_t slot, uint32_t generation)
      : manager_(manager), slot_(slot), generation_(generation) {}

  TweenManager* manager_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;

 private:
  Self Me() const { return static_cast<const Self&>(*this); }
};

/// A tween, a sequence or a delayed call.
class TweenHandle : public TweenControls<TweenHandle> {
 public:
  TweenHandle() = default;
  TweenHandle(TweenManager* manager, uint32_t slot, uint32_t generation)
      : TweenControls(manager, slot, generation) {}
};

/// A sequence: tweens, intervals and callbacks placed on one timeline. Build it before its first
/// update; after that it only plays.
class SequenceHandle : public TweenControls<SequenceHandle> {
 public:
  SequenceHandle() = default;
  SequenceHandle(TweenManager* manager, uint32_t slot, uint32_t generation)
      : TweenControls(manager, slot, generation) {}
  operator TweenHandle() const { return TweenHandle(manager_, slot_, generation_); }  // NOLINT

  /// Places `tween` at the current end of the timeline.
  SequenceHandle Append(TweenHandle tween) const;
  /// Places `tween` at the start of the item added last.
  SequenceHandle Join(TweenHandle tween) const;
  /// Places `tween` at `time` seconds; the sequence grows to hold it.
  SequenceHandle Insert(float time, TweenHandle tween) const;
  /// Extends the timeline by `seconds` of nothing.
  SequenceHandle AppendInterval(float seconds) const;
  /// Moves everything placed so far `seconds` later.
  SequenceHandle PrependInterval(float seconds) const;
  /// Calls `callback` when the timeline reaches its current end.
  SequenceHandle AppendCallback(TweenCallback callback) const;
  /// Calls `callback` when the timeline reaches `time`.
  SequenceHandle InsertCallback(float time, TweenCallback callback) const;
};

extern template class TweenControls<TweenHandle>;
extern template class TweenControls<SequenceHandle>;

}  // namespace engine
