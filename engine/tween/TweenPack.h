#pragma once
// The running state of tweens that share one clock and a family of update kernels, as parallel
// arrays, so that a frame's update of them reads a few dense streams instead of one large record
// per tween. The manager moves a tween into a pack once it runs without anything to call
// (mid-loop, no delay, no per-update callback) and out again whenever anything else has to look at
// it; while packed, the pack owns its position, its direction and its count of loops done, and the
// tween's record keeps everything else.
//
// Entries stay in creation order (`order`), so that tweens of one target in one pack still apply
// in the order they were made. A tween that leaves leaves a hole (no slot, no target, a duration
// that never ends) that keeps its place in the order: the same tween may fill it again at once,
// and Compact closes the rest before the next update of the pack.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

struct TweenPack {
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  // Bits of `mode`; bits 3 and 4 hold the axis of a one-axis tween.
  static constexpr uint8_t kReversed = 1u << 0;  // this loop plays backwards
  static constexpr uint8_t kYoyo = 1u << 1;
  static constexpr uint8_t kOnStep = 1u << 2;  // a loop end has a callback to run
  static constexpr int kAxisShift = 3;

  /// What a tween brings into a pack.
  struct Entry {
    uint32_t slot;
    uint32_t order;
    uint8_t kernel;
    uint8_t mode;
    ObjectHandle target;
    void* out;
    float position, duration, inverse, overshoot;
    int32_t loops, completed;
    Vector4 start, end;
  };

  explicit TweenPack(int lanes) : lanes(lanes) {}

  /// Adds a tween at its place in the order; returns its index. Entries after it move up one.
  size_t Insert(const Entry& e) {
    aliveAt = kUnchecked;  // its target may have gone since it last ran
    const size_t at = static_cast<size_t>(std::upper_bound(order.begin(), order.end(), e.order) - order.begin());
    const auto pos = [at](auto& v) { return v.begin() + static_cast<std::ptrdiff_t>(at); };
    slot.insert(pos(slot), e.slot);
    order.insert(pos(order), e.order);
    kernel.insert(pos(kernel), e.kernel);
    mode.insert(pos(mode), e.mode);
    target.insert(pos(target), e.target);
    out.insert(pos(out), e.out);
    position.insert(pos(position), e.position);
    duration.insert(pos(duration), e.duration);
    inverse.insert(pos(inverse), e.inverse);
    overshoot.insert(pos(overshoot), e.overshoot);
    loops.insert(pos(loops), e.loops);
    completed.insert(pos(completed), e.completed);
    const size_t stride = static_cast<size_t>(2 * lanes);
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(at * stride), stride, 0.0f);
    SetEnds(at, e);
    return at;
  }

  /// Puts a tween back into the hole it left at `i`.
  void Refill(size_t i, const Entry& e) {
    slot[i] = e.slot;
    kernel[i] = e.kernel;
    mode[i] = e.mode;
    target[i] = e.target;
    out[i] = e.out;
    position[i] = e.position;
    duration[i] = e.duration;
    inverse[i] = e.inverse;
    overshoot[i] = e.overshoot;
    loops[i] = e.loops;
    completed[i] = e.completed;
    SetEnds(i, e);
    --holes;
  }

  /// Leaves a hole at `i`.
  void Remove(size_t i) {
    aliveAt = kUnchecked;
    slot[i] = kNoSlot;
    target[i] = ObjectHandle{};
    duration[i] = std::numeric_limits<float>::infinity();
    ++holes;
  }

  /// Closes the holes, keeping the order; `moved(slot, index)` hears of every entry that moves.
  template <class Moved>
  void Compact(Moved&& moved) {
    if (holes == 0) return;
    const size_t stride = static_cast<size_t>(2 * lanes);
    size_t kept = 0;
    for (size_t i = 0; i < slot.size(); ++i) {
      if (slot[i] == kNoSlot) continue;
      if (kept != i) {
        slot[kept] = slot[i];
        order[kept] = order[i];
        kernel[kept] = kernel[i];
        mode[kept] = mode[i];
        target[kept] = target[i];
        out[kept] = out[i];
        position[kept] = position[i];
        duration[kept] = duration[i];
        inverse[kept] = inverse[i];
        overshoot[kept] = overshoot[i];
        loops[kept] = loops[i];
        completed[kept] = completed[i];
        std::copy_n(ends.begin() + static_cast<std::ptrdiff_t>(i * stride), stride,
                    ends.begin() + static_cast<std::ptrdiff_t>(kept * stride));
        moved(slot[kept], kept);
      }
      ++kept;
    }
    const auto shrink = [kept](auto& v) { v.resize(kept); };
    shrink(slot), shrink(order), shrink(kernel), shrink(mode), shrink(target), shrink(out);
    shrink(position), shrink(duration), shrink(inverse), shrink(overshoot), shrink(loops), shrink(completed);
    ends.resize(kept * stride);
    holes = 0;
  }

  size_t Size() const { return slot.size(); }

  /// Room for `n` entries, so that tweens joining later do not allocate.
  void Reserve(size_t n) {
    const auto room = [n](auto& v) { v.reserve(n); };
    room(slot), room(order), room(kernel), room(mode), room(target), room(out);
    room(position), room(duration), room(inverse), room(overshoot), room(loops), room(completed);
    ends.reserve(n * static_cast<size_t>(2 * lanes));
  }

  int lanes;  // values per end
  size_t holes = 0;
  // ObjectTable::Departures() when every entry's target was last found alive; entries that join
  // later were checked on the way in. kUnchecked: check them all next time.
  static constexpr uint64_t kUnchecked = ~uint64_t{0};
  uint64_t aliveAt = kUnchecked;
  std::vector<uint32_t> slot;
  std::vector<uint32_t> order;   // when the tween was made: the entries' order
  std::vector<uint8_t> kernel;   // the update kernel; runs of one kernel update in one loop
  std::vector<uint8_t> mode;
  std::vector<ObjectHandle> target;  // checked for liveness every update
  std::vector<void*> out;            // the field, or the transform
  std::vector<float> position;
  std::vector<float> duration;
  std::vector<float> inverse;  // 1 / duration
  std::vector<float> overshoot;
  std::vector<int32_t> loops;      // -1: endless
  std::vector<int32_t> completed;  // loops done
  std::vector<float> ends;  // per tween: `lanes` start values, then `lanes` end values

 private:
  void SetEnds(size_t i, const Entry& e) {
    float* to = ends.data() + i * static_cast<size_t>(2 * lanes);
    for (int l = 0; l < lanes; ++l) {
      to[l] = e.start[l];
      to[lanes + l] = e.end[l];
    }
  }
};

}  // namespace engine
