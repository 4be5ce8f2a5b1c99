#pragma once
// The tween library's engine side: pooled storage of every tween, sequence and delayed call, the
// per-frame update, and stopping. Each run's runtime owns one manager, calls Update once per frame in
// its tween step and Clear at shutdown. Game code starts tweens through the Tweens facade
// (engine/tween/Tweens.h) and controls them through handles (engine/tween/Tween.h). All of a
// run's tween state lives in its manager; the facade reaches the manager made last on its thread,
// so a manager is made and destroyed on one thread, and runs on two threads never meet.
//
// Timing rules:
// - A tween reads its start value at its first update (after its delay), not when it is made, so
//   a caller may start a local move and re-parent the object in the same call without a jump.
// - Tweens made before the tween step (in Update hooks, physics callbacks) first update in that
//   step; tweens made inside a tween callback first update in the next frame.
// - Each update adds the frame time (scaled, or real time for SetUpdate(true)) to the position;
//   while the position reaches the duration and loops remain, a loop ends (several may end in one
//   frame). A zero-length tween completes at its first update.
// - A tween of a destroyed target ends quietly, without callbacks. An inactive target does not
//   pause its tweens.
// - Updating allocates nothing once the pools are warm; callbacks small enough for their inline
//   storage (a few captured pointers) keep creation allocation-free too.
// - Tweens update in creation order, in runs of one kind and ease through loops of their own.
//   Field tweens are the cheapest value tweens: no call per update. A setter runs before the next
//   tween is looked at, so a setter that changes a later tween is honoured in the same update.
// - Field tweens and local moves, scales and rotations that run with nothing to call move into
//   packs after their first update (see TweenPack.h); a pack updates after the other tweens of
//   the frame, its tweens in creation order (one pack holds every such transform tween of a
//   clock, so two tweens of one transform still apply in the order they were made). Anything
//   done to a packed tween through its handle takes it out of its pack first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPack.h"

namespace engine {

class Transform;

/// What a tween drives. Transform properties are read at start and written every update.
enum class TweenProperty : uint8_t {
  Value,          // a getter and a setter
  Position,       // world position
  LocalPosition,
  LocalScale,
  Rotation,       // world rotation, as Euler angles or added about the start rotation's axes
  LocalRotation,  // local rotation, likewise
  Sequence,
};

/// How a value tween hands over its values: through a setter taking 1..4 numbers, or written
/// straight into storage that lives as long as the tween's owner object (a field tween).
enum class ValueForm : uint8_t {
  Setter1,
  Setter2,
  Setter3,
  Setter4,
  Float,
  Vector2,
  Vector3,
  Vector4,
  Int,  // rounded to the nearest integer, halves to even
};

/// One segment of a punch or shake: an offset from the start value reached at `end` seconds.
struct TweenPathPoint {
  Vector3 offset;
  float end;
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The manager the Tweens facade uses: the one made last on this thread that still lives (the
  /// run's), unless the runtime switched to another run.
  static TweenManager& Current();
  static bool HasCurrent();
  /// Makes `manager` current on this thread and returns the one that was (the runtime switches
  /// between its runs so).
  static TweenManager* MakeCurrent(TweenManager* manager);

  /// Advances scaled tweens by `scaledDt` and real-time ones by `unscaledDt`.
  void Update(float scaledDt, float unscaledDt);
  /// Drops every tween without running callbacks.
  void Clear();

  // Making tweens. The Tweens facade wraps these; they take effect on the next update.
  using Getter = SmallFunction<Vector4(), 40>;
  using Setter = SmallFunction<void(const Vector4&), 40>;
  /// A value tween of up to four numbers, carried in a Vector4; `lanes` of them are used.
  TweenHandle CreateValue(Getter getter, Setter setter, const Vector4& end, float duration, int lanes = 4);
  /// A value tween written straight into `field` (a float, int or vector as `form` says), which
  /// must live as long as `owner`: the tween ends with the owner, and its target cannot change.
  /// The start value is read from the field at the first update.
  TweenHandle CreateField(const Object* owner, ValueForm form, void* field, const Vector4& end, float duration);
  /// A tween of a transform property. `axis` 0..2 drives one component only (-1: all of them).
  TweenHandle CreateTransformTween(Transform* target, TweenProperty property, const Vector3& end, float duration,
                                   int axis = -1, RotateMode mode = RotateMode::Fast);
  /// A tween through offsets from the start value (punches and shakes); each segment eases with
  /// the tween's ease from the previous offset (zero before the first) to its own.
  TweenHandle CreatePathTween(Transform* target, TweenProperty property, const TweenPathPoint* points, int count,
                              float duration, Ease ease);
  SequenceHandle CreateSequence();
  /// Calls `callback` after `delay` seconds, by default of real time.
  TweenHandle CreateDelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);
  /// Reusable storage for the points of a path being built, sized `count`; CreatePathTween copies
  /// them.
  std::vector<TweenPathPoint>& PathScratch(int count);

  // Stopping. Each returns how many tweens it stopped. Tweens inside sequences go with their
  // sequence, except that Kill(target) also stops the ones of that target inside sequences.
  /// Tweens whose target is `target` (a sequence or delayed call only if given that target).
  int Kill(const Object* target, bool complete = false);
  int KillById(int id, bool complete = false);
  /// Every tween except those whose id is in `spareIds`.
  int KillAll(bool complete = false, std::initializer_list<int> spareIds = {});
  int KillAll(bool complete, const int* spareIds, size_t spareCount);

  /// Tweens, sequences and delayed calls alive outside sequences.
  int ActiveCount() const;
  /// Some tween of `target` is alive (inside sequences too).
  bool IsTweening(const Object* target) const;

 private:
  template <class>
  friend class TweenControls;
  friend class SequenceHandle;

  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;

  enum Flag : uint32_t {
    kAlive = 1u << 0,
    kPlaying = 1u << 1,
    kStarted = 1u << 2,
    kComplete = 1u << 3,
    kNested = 1u << 4,           // owned by a sequence
    kListed = 1u << 5,           // its slot is in the update list
    kIgnoreTimeScale = 1u << 6,
    kRelative = 1u << 7,
    kAutoKill = 1u << 8,
    kHasDelay = 1u << 9,         // a delay is still running
    kHasTarget = 1u << 10,
    kYoyo = 1u << 11,
    kReversed = 1u << 12,        // the current loop plays backwards (an odd yoyo loop)
    kAxisAdd = 1u << 13,         // rotation added about the start rotation's axes
    kPath = 1u << 14,            // punch or shake
    kSequence = 1u << 15,
    kOnUpdate = 1u << 16,
    kOnStep = 1u << 17,
    kOnComplete = 1u << 18,
    kPacked = 1u << 19,  // runs in a pack, which holds its position and direction
  };
  // The top byte of the flags names the update kernel of a started tween: what it writes and its
  // ease, so that one compare both admits a tween to the inline path and keeps it in a run of
  // tweens that share one specialised loop.
  static constexpr uint32_t kKernelShift = 24;
  static constexpr uint32_t kKernelMask = 0xFFu << kKernelShift;
  // A tween in the middle of a loop, with nothing to call, takes the inline path of Update.
  static constexpr uint32_t kFastWant = kAlive | kPlaying | kStarted;
  static constexpr uint32_t kFastMask =
      kFastWant | kComplete | kNested | kHasDelay | kPath | kSequence | kOnUpdate;

  // What an ordinary update reads and writes: one cache line. A transform tween's target is the
  // transform itself, so resolving the target also gives the object to write to.
  struct alignas(64) Hot {
    Vector4 start{0};  // start value (a quaternion for added rotations)
    Vector4 end{0};    // end value (the Euler angles to add, for added rotations)
    float position = 0;     // time into the current loop; total time while in a sequence
    float invDuration = 0;  // rounded up, so position >= duration always gives position * it >= 1
    uint32_t flags = 0;
    float overshoot = kDefaultOvershoot;
    ObjectHandle target{};
    TweenProperty property = TweenProperty::Value;
    Ease ease = Ease::OutQuad;
    int8_t axis = -1;
    ValueForm form = ValueForm::Setter4;
    uint32_t slot = kNone;  // where it lives, for the update list that holds the record itself
  };
  static_assert(sizeof(Hot) == 64, "an update reads one cache line per tween");

  struct SequenceItem {
    float start = 0;
    float end = 0;
    uint32_t slot = kNone;  // kNone: a callback
    TweenCallback callback;
  };

  // What the end of a loop reads, apart from the rest so that the update finds it in a small
  // dense array.
  struct Loop {
    float duration = 0;
    int32_t loops = 1;  // -1: endless
    int32_t completedLoops = 0;
  };

  // Everything else.
  struct Cold {
    uint32_t generation = 1;
    uint32_t order = 0;  // when it was made, among the manager's tweens
    Getter getter;
    TweenCallback onComplete;
    TweenCallback onStepComplete;
    TweenCallback onUpdate;
    Vector4 end{0};  // as given; the start-up turns it into Hot::end
    float delay = 0;
    float delayLeft = 0;
    int id = kNoTweenId;
    uint32_t parent = kNone;
    RotateMode rotateMode = RotateMode::Fast;
    // Sequences.
    std::vector<SequenceItem> items;
    float lastInsert = 0;
    float childTime = 0;  // timeline time applied last
    bool fresh = true;    // the next pass starts a loop: items at its first time fire too
    // Punches and shakes.
    std::vector<TweenPathPoint> path;
  };

  Hot& HotAt(uint32_t slot) { return hotChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
  const Hot& HotAt(uint32_t slot) const { return hotChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
  Cold& ColdAt(uint32_t slot) { return coldChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
  Loop& LoopAt(uint32_t slot) { return loopChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
  const Loop& LoopAt(uint32_t slot) const { return loopChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
  Setter& SetterAt(uint32_t slot) { return setterChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
  void*& FieldAt(uint32_t slot) { return fields_[slot]; }
  static bool IsField(const Hot& h) { return h.property == TweenProperty::Value && h.form >= ValueForm::Float; }
  const Cold& ColdAt(uint32_t slot) const { return coldChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }

  /// The slot behind a handle, or nullptr when the tween has ended. The tween leaves its pack, so
  /// that every part of its record can be read and changed.
  Hot* Resolve(uint32_t slot, uint32_t generation);
  /// The same for reading what a pack never holds (flags other than the direction, loops, ids).
  const Hot* Resolve(uint32_t slot, uint32_t generation) const;
  bool Alive(uint32_t slot, uint32_t generation) const { return Resolve(slot, generation) != nullptr; }

  uint32_t Allocate(TweenProperty property);
  void SetDuration(uint32_t slot, float duration);
  void SetCompletedLoops(uint32_t slot, int loops);
  TweenHandle HandleOf(uint32_t slot) { return TweenHandle(this, slot, ColdAt(slot).generation); }
  void Release(uint32_t slot);
  /// Gives the per-slot lists room for every slot there is (after the slots grew).
  void ReserveForSlots();
  /// Drops ended and sequence-owned tweens from the update list, keeping the order.
  void Compact();
  /// Ends the tween (and what its sequence holds) without callbacks.
  void MarkDead(uint32_t slot);
  void KillSlot(uint32_t slot, bool complete);
  bool TargetGone(const Hot& h) const { return (h.flags & kHasTarget) && !ObjectTable::Resolve(h.target); }
  /// The transform a transform tween writes to, or nullptr (another kind, or the target is gone).
  static Transform* TransformOf(const Hot& h);
  /// Picks the update kernel from the property, axis and ease; called whenever one of them changes.
  static void RefreshKernel(Hot& h);
  template <class Match>
  int KillMatching(bool complete, bool includeNested, Match&& match);

  // Packs.
  struct PackPlace {
    uint32_t pack = kNone;
    uint32_t index = 0;
  };
  /// Moves a tween that runs with nothing to call into the pack of its kernel and clock; false
  /// when its kernel has no pack form.
  bool TryPack(uint32_t slot);
  /// What the pack of a tween would hold, and which pack (`key`); false when it cannot be packed.
  bool PackEntryOf(uint32_t slot, TweenPack::Entry& e, uint32_t& key);
  /// Takes a tween out of its pack, back into the update list, its record whole again.
  void Unpack(uint32_t slot);
  /// Updates every pack, then gives the tweens that need the full step (a loop end with something
  /// to hear of it, a target gone) that step.
  void UpdatePacks(float scaledDt, float unscaledDt, bool& ended);
  /// Updates entries [first, count) of `pack`, which all have kernel `Kernel`.
  using PackRun = void (TweenManager::*)(TweenPack& pack, size_t first, size_t count, float dt);
  template <uint32_t Kernel>
  void RunPack(TweenPack& pack, size_t first, size_t count, float dt);
  template <uint32_t Kernel>
  void RunPackInBlocks(TweenPack& pack, size_t first, size_t count, float dt);
  template <uint32_t Kernel>
  void RunPackInOneLoop(TweenPack& pack, size_t first, size_t count, float dt);
  template <size_t... Kernels>
  static constexpr auto MakePackRuns(std::index_sequence<Kernels...>);
  /// Loops done, wherever the count lives now.
  int CompletedLoopsOf(uint32_t slot) const;
  /// A loop end inside a pack, when nothing has to hear of it: as WrapInRun.
  bool WrapInPack(TweenPack& pack, size_t i, float& position);

  // Playing.
  using Batch = void (TweenManager::*)(size_t& i, size_t count, float scaledDt, float unscaledDt);
  /// Updates the run of tweens from `i` on that share `Kernel` and need nothing but a new value;
  /// stops at the first one that does (another kernel, a loop end, a dead target, callbacks).
  template <uint32_t Kernel>
  void RunBatch(size_t& i, size_t count, float scaledDt, float unscaledDt);
  template <size_t... Kernels>
  static constexpr auto MakeBatches(std::index_sequence<Kernels...>);
  /// Ends a loop of a tween inside its run when nothing has to hear of it (no per-loop callback,
  /// not the last loop, one loop this frame): `position` moves back by a duration and true is
  /// returned. Otherwise nothing changes and the full step takes the tween.
  bool WrapInRun(Hot& h, float& position);
  void Step(uint32_t slot, float dt);
  void StepTweener(uint32_t slot, float dt);
  bool Startup(uint32_t slot);
  void Apply(Hot& h, uint32_t slot, int leg, float legPosition);
  /// Writes the value at eased progress `eased`.
  void Write(Hot& h, uint32_t slot, float eased);
  void Write(Hot& h, uint32_t slot, float eased, Transform* tr);
  Vector4 ReadValue(uint32_t slot);
  void WriteValue(const Hot& h, uint32_t slot, const Vector4& value);
  Vector3 PathOffset(const Hot& h, const Cold& c, float time) const;
  /// Runs the callbacks of one update; returns false once the tween has ended.
  bool Notify(uint32_t slot, uint32_t generation, int steps, bool completed);
  void GotoNested(uint32_t slot, float time, bool forward, bool fire);
  void GotoTweener(uint32_t slot, float time, bool forward, bool fire);
  void AdvanceSequence(uint32_t slot, float dt);
  float SequenceTime(uint32_t slot, int leg, float legPosition) const;
  /// Moves a sequence's timeline from `from` to `to`, updating its items; false once it has ended.
  bool SequencePass(uint32_t slot, float from, float to, bool includeFrom, bool fire);
  void RewindSequence(uint32_t slot);
  void RestartSlot(uint32_t slot);
  void CompleteNow(uint32_t slot);
  /// A sequence may change only until it (or a sequence holding it) first plays.
  bool SequenceEditable(uint32_t sequence);
  bool InsertIntoSequence(uint32_t sequence, float time, uint32_t child);
  void Invoke(const TweenCallback& callback);

  std::vector<std::unique_ptr<Hot[]>> hotChunks_;
  std::vector<std::unique_ptr<Cold[]>> coldChunks_;
  std::vector<std::unique_ptr<Loop[]>> loopChunks_;
  std::vector<std::unique_ptr<Setter[]>> setterChunks_;  // value tweens' setters, apart and dense
  std::vector<void*> fields_;  // field tweens' storage by slot: flat, one load in the update
  uint32_t slotCount_ = 0;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // slots to update, in creation order
  std::vector<Hot*> activeHot_;   // the same, as records: the update walks these
  bool updating_ = false;
  std::vector<TweenPathPoint> pathScratch_;
  std::vector<std::unique_ptr<TweenPack>> packs_;  // in the order they were first needed
  std::vector<uint32_t> packKernels_;              // each pack's kernel, and its clock in bit 8
  static constexpr uint16_t kNoPack = 0xFFFF;
  std::array<uint16_t, 512> packOf_{};  // by kernel, and 256 more for the real-time clock
  std::vector<PackPlace> packPlaces_;   // by slot
  std::vector<uint32_t> deferred_;      // tweens a pack hands to the full step this update
  std::vector<uint32_t> rejoined_;      // tweens taken out of a pack before its turn this update
  uint32_t packsRun_ = 0;               // packs updated so far in this update
  uint32_t nextOrder_ = 0;
  TweenManager* previous_ = nullptr;  // the manager that was current on this thread before this one
};

}  // namespace engine
