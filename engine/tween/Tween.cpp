/*
 * Implements the chainable controls of tweens and sequences whose data sits in a TweenManager's
 * slots. A handle carries a manager, a slot and a generation; calls resolve these first and, when
 * that fails, hand back the same handle or a neutral answer. Flags, easing and target are in Hot,
 * loop count and duration in Loop, and delay, id, callbacks and sequence items in Cold. Sequence
 * building edits the item list and passes each new length to the manager through SetDuration.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Every control resolves the handle first; an ended tween or an empty handle does nothing.
#define KELVANA_TWEEN_RESOLVE(result)                                             \
  TweenManager::Hot* h = manager_ ? manager_->Resolve(slot_, generation_) : nullptr; \
  if (!h) return result
// For questions only: a tween that runs in a pack stays there.
#define KELVANA_TWEEN_LOOK(result)                                                                        \
  const TweenManager::Hot* h =                                                                            \
      manager_ ? static_cast<const TweenManager*>(manager_)->Resolve(slot_, generation_) : nullptr; \
  if (!h) return result

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease, float overshoot) const {
  KELVANA_TWEEN_RESOLVE(Me());
  h->ease = ease;
  h->overshoot = overshoot;
  // RefreshKernel sees only h, so the new ease and overshoot have to be stored before this call.
  TweenManager::RefreshKernel(*h);
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
  KELVANA_TWEEN_RESOLVE(Me());
  if (h->flags & TweenManager::kNested) {
    Log::Warning("tween: loops of a tween inside a sequence are fixed when it is added");
    return Me();
  }
  TweenManager::Loop& l = manager_->LoopAt(slot_);
  // Any negative count is stored as -1, for which Duration reports -1 as the total, and 0 is
  // raised to 1: -5 becomes -1, 0 becomes 1, 3 stays 3.
  l.loops = loops < -1 ? -1 : (loops == 0 ? 1 : loops);
  if (type == LoopType::Yoyo)
    h->flags |= TweenManager::kYoyo;
  else
    h->flags &= ~TweenManager::kYoyo;
  // The count itself does not change; it is handed back after loops and kYoyo are written, so the
  // manager's setter runs against the new settings.
  manager_->SetCompletedLoops(slot_, l.completedLoops);
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
  KELVANA_TWEEN_RESOLVE(Me());
  if (h->flags & (TweenManager::kStarted | TweenManager::kNested)) {
    Log::Warning("tween: a delay only applies before a tween starts and joins a sequence");
    return Me();
  }
  TweenManager::Cold& c = manager_->ColdAt(slot_);
  // Both the full delay and the part still to wait are set, which is consistent only because a
  // started tween was turned away above. A negative delay counts as 0, and 0 also clears the flag
  // left by an earlier call.
  c.delay = c.delayLeft = std::max(seconds, 0.0f);
  if (c.delay > 0)
    h->flags |= TweenManager::kHasDelay;
  else
    h->flags &= ~TweenManager::kHasDelay;
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(bool ignoreTimeScale) const {
  KELVANA_TWEEN_RESOLVE(Me());
  if (ignoreTimeScale)
    h->flags |= TweenManager::kIgnoreTimeScale;
  else
    h->flags &= ~TweenManager::kIgnoreTimeScale;
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetId(int id) const {
  KELVANA_TWEEN_RESOLVE(Me());
  manager_->ColdAt(slot_).id = id;
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetTarget(const Object* target) const {
  KELVANA_TWEEN_RESOLVE(Me());
  if (h->property != TweenProperty::Value && h->property != TweenProperty::Sequence) {
    // The transform is what the tween writes to; its liveness cannot come from elsewhere.
    Log::Warning("tween: a transform tween's target is its transform");
    return Me();
  }
  if (TweenManager::IsField(*h)) {
    // The field lives in its owner: the tween must end with that object and no other.
    Log::Warning("tween: a field tween's target is the owner of its field");
    return Me();
  }
  // The handle and kHasTarget change together; null removes the tie to an object instead of
  // leaving the flag on with an empty handle.
  if (target) {
    h->target = target->Handle();
    h->flags |= TweenManager::kHasTarget;
  } else {
    h->target = {};
    h->flags &= ~TweenManager::kHasTarget;
  }
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetRelative(bool relative) const {
  KELVANA_TWEEN_RESOLVE(Me());
  if (relative)
    h->flags |= TweenManager::kRelative;
  else
    h->flags &= ~TweenManager::kRelative;
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetAutoKill(bool autoKill) const {
  KELVANA_TWEEN_RESOLVE(Me());
  if (autoKill)
    h->flags |= TweenManager::kAutoKill;
  else
    h->flags &= ~TweenManager::kAutoKill;
  return Me();
}

namespace {
// Keeps the flag equal to whether the slot holds a callable, so the flags in Hot answer that
// without a look at Cold. An empty callback therefore unsets an earlier one. The test has to come
// before the move, which may leave the argument empty.
void StoreCallback(uint32_t& flags, uint32_t flag, TweenCallback& slot, TweenCallback&& callback) {
  if (callback)
    flags |= flag;
  else
    flags &= ~flag;
  slot = std::move(callback);
}
}  // namespace

template <class Self>
Self TweenControls<Self>::OnComplete(TweenCallback callback) const {
  KELVANA_TWEEN_RESOLVE(Me());
  StoreCallback(h->flags, TweenManager::kOnComplete, manager_->ColdAt(slot_).onComplete, std::move(callback));
  return Me();
}

template <class Self>
Self TweenControls<Self>::OnStepComplete(TweenCallback callback) const {
  KELVANA_TWEEN_RESOLVE(Me());
  StoreCallback(h->flags, TweenManager::kOnStep, manager_->ColdAt(slot_).onStepComplete, std::move(callback));
  return Me();
}

template <class Self>
Self TweenControls<Self>::OnUpdate(TweenCallback callback) const {
  KELVANA_TWEEN_RESOLVE(Me());
  StoreCallback(h->flags, TweenManager::kOnUpdate, manager_->ColdAt(slot_).onUpdate, std::move(callback));
  return Me();
}

template <class Self>
void TweenControls<Self>::Pause() const {
  KELVANA_TWEEN_RESOLVE();
  // A tween inside a sequence ignores Pause, and Play likewise, so its playing bit cannot be
  // changed separately through its handle.
  if (!(h->flags & TweenManager::kNested)) h->flags &= ~TweenManager::kPlaying;
}

template <class Self>
void TweenControls<Self>::Play() const {
  KELVANA_TWEEN_RESOLVE();
  if (!(h->flags & TweenManager::kNested)) h->flags |= TweenManager::kPlaying;
}

template <class Self>
void TweenControls<Self>::Restart() const {
  KELVANA_TWEEN_RESOLVE();
  manager_->RestartSlot(slot_);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) const {
  KELVANA_TWEEN_RESOLVE();
  manager_->KillSlot(slot_, complete);
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
  // The lookup is the whole test: the next line is reached only if the handle still resolves.
  KELVANA_TWEEN_LOOK(false);
  return true;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
  KELVANA_TWEEN_LOOK(false);
  // Comparing both bits with kPlaying alone needs playing set and complete clear, so a completed
  // tween that still exists does not count as playing.
  return (h->flags & (TweenManager::kPlaying | TweenManager::kComplete)) == TweenManager::kPlaying;
}

template <class Self>
bool TweenControls<Self>::IsComplete() const {
  KELVANA_TWEEN_LOOK(false);
  return h->flags & TweenManager::kComplete;
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
  KELVANA_TWEEN_LOOK(0);
  return manager_->CompletedLoopsOf(slot_);
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
  KELVANA_TWEEN_LOOK(0.0f);
  const TweenManager::Loop& l = manager_->LoopAt(slot_);
  if (!includeLoops) return l.duration;
  // Endless loops have no total, so -1 stands for them; otherwise 0.5 seconds with 3 loops gives
  // 1.5. The delay is not included.
  return l.loops < 0 ? -1.0f : l.duration * static_cast<float>(l.loops);
}

template <class Self>
int TweenControls<Self>::Id() const {
  KELVANA_TWEEN_LOOK(kNoTweenId);
  return manager_->ColdAt(slot_).id;
}

// The template bodies are in a source file, so these instantiations provide the code other sources
// link to; a further handle type would need its own line.
template class TweenControls<TweenHandle>;
template class TweenControls<SequenceHandle>;

// ---------------------------------------------------------------------------------------------
// Building sequences

#define KELVANA_SEQUENCE_RESOLVE()                                                              \
  TweenManager::Hot* h = manager_ ? manager_->Resolve(slot_, generation_) : nullptr;            \
  if (!h || !(h->flags & TweenManager::kSequence) || !manager_->SequenceEditable(slot_)) return *this

SequenceHandle SequenceHandle::Insert(float time, TweenHandle tween) const {
  KELVANA_SEQUENCE_RESOLVE();
  // Slot numbers mean something only within one manager, so a tween of another manager is refused
  // before its slot is used.
  if (tween.Manager() != manager_ || !manager_->Resolve(tween.Slot(), tween.Generation())) {
    Log::Warning("tween: an ended tween cannot join a sequence");
    return *this;
  }
  manager_->InsertIntoSequence(slot_, time, tween.Slot());
  return *this;
}

SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
  const TweenManager::Hot* h = manager_ ? manager_->Resolve(slot_, generation_) : nullptr;
  // Starts the tween at the present end: with a duration of 2 it goes in at 2. Insert repeats the
  // resolve and adds the sequence checks; the one here only guards the read of the duration.
  return h ? Insert(manager_->LoopAt(slot_).duration, tween) : *this;
}

SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
  const TweenManager::Hot* h = manager_ ? manager_->Resolve(slot_, generation_) : nullptr;
  return h ? Insert(manager_->ColdAt(slot_).lastInsert, tween) : *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
  KELVANA_SEQUENCE_RESOLVE();
  TweenManager::Cold& c = manager_->ColdAt(slot_);
  // Taken before the duration grows, so it marks where the gap begins. Extending 2 by 1 makes the
  // next Append start at 3 but the next Join at 2.
  c.lastInsert = manager_->LoopAt(slot_).duration;
  manager_->SetDuration(slot_, manager_->LoopAt(slot_).duration + std::max(seconds, 0.0f));
  return *this;
}

SequenceHandle SequenceHandle::PrependInterval(float seconds) const {
  KELVANA_SEQUENCE_RESOLVE();
  // Clamped before use, so a negative interval cannot shift items to before time 0.
  seconds = std::max(seconds, 0.0f);
  TweenManager::Cold& c = manager_->ColdAt(slot_);
  // Start and end move by the same amount, keeping item lengths and spacing: 1 to 2 shifted by 0.5
  // becomes 1.5 to 2.5, and the duration grows by 0.5 as well.
  for (auto& item : c.items) {
    item.start += seconds;
    item.end += seconds;
  }
  // A Join after this starts at the front of the new gap, not with the item inserted last.
  c.lastInsert = 0;
  manager_->SetDuration(slot_, manager_->LoopAt(slot_).duration + seconds);
  return *this;
}

SequenceHandle SequenceHandle::AppendCallback(TweenCallback callback) const {
  const TweenManager::Hot* h = manager_ ? manager_->Resolve(slot_, generation_) : nullptr;
  return h ? InsertCallback(manager_->LoopAt(slot_).duration, std::move(callback)) : *this;
}

SequenceHandle SequenceHandle::InsertCallback(float time, TweenCallback callback) const {
  KELVANA_SEQUENCE_RESOLVE();
  time = std::max(time, 0.0f);
  TweenManager::Cold& c = manager_->ColdAt(slot_);
  // A callback is an item of no length, its start equal to its end, with kNone where a child
  // tween's slot would be.
  c.items.push_back(TweenManager::SequenceItem{time, time, TweenManager::kNone, std::move(callback)});
  c.lastInsert = time;
  // The sequence stretches only if the callback lies past its end: with a duration of 2, time 3
  // gives 3 while time 1 leaves 2.
  manager_->SetDuration(slot_, std::max(manager_->LoopAt(slot_).duration, time));
  return *this;
}

#undef KELVANA_SEQUENCE_RESOLVE
#undef KELVANA_TWEEN_RESOLVE

}  // namespace engine
