#pragma once
// A short list of contact-grid items laid out in columns, four to a group, so one box is tested
// against four at a time: for a handful of items a flat pass over every one costs less than
// finding cells (the contact grid takes it for few statics). Each group also keeps the box around
// its four, tested first, four groups at a time: a group whose box the asking box misses is passed
// over (statics entered in order along the track make tight groups). Its room is fixed, so filling
// it never allocates.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/physics/Collider.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

class BoxColumns {
 public:
  // Past eight groups a mover's one cell of the static grid is found for less.
  static constexpr size_t kCapacity = 32;
  static constexpr size_t kGroups = kCapacity / 4;

  void Clear() { size_ = 0; }
  /// Appends an item (at most kCapacity); `layerBit` is 1 << its layer, `flagged` whether it is a
  /// trigger or dynamic.
  void Add(const Bounds& box, uint32_t body, uint32_t layerBit, bool flagged) {
    AddToGroupBox(box);
    minX_[size_] = box.min.x;
    minY_[size_] = box.min.y;
    minZ_[size_] = box.min.z;
    maxX_[size_] = box.max.x;
    maxY_[size_] = box.max.y;
    maxZ_[size_] = box.max.z;
    body_[size_] = body;
    layerBit_[size_] = layerBit;
    flagged_[size_] = flagged ? ~0u : 0u;
    ++size_;
  }
  size_t Size() const { return size_; }

  /// Calls `found(k)`, in increasing k from `from`, for each item k whose box overlaps `box`, whose
  /// body is not `body`, whose layer bit is in `layers`, and which is flagged unless `flagged`
  /// already holds for the asking side.
  template <class Found>
  void ForEachMatch(const Bounds& box, uint32_t body, uint32_t layers, bool flagged, size_t from, Found&& found) const;

 private:
  // Lanes past size_ in the last group are read and their answers dropped.
  float minX_[kCapacity] = {}, minY_[kCapacity] = {}, minZ_[kCapacity] = {};
  float maxX_[kCapacity] = {}, maxY_[kCapacity] = {}, maxZ_[kCapacity] = {};
  uint32_t body_[kCapacity] = {}, layerBit_[kCapacity] = {}, flagged_[kCapacity] = {};  // flagged_: all ones or zero
#if defined(__SSE2__)
  /// Bit g set: `box` overlaps the box of group g. An item the box overlaps lies inside its
  /// group's box, which the box then overlaps too.
  unsigned GroupsMet(const Bounds& box) const {
    const __m128 loX = _mm_set1_ps(box.min.x), loY = _mm_set1_ps(box.min.y), loZ = _mm_set1_ps(box.min.z);
    const __m128 hiX = _mm_set1_ps(box.max.x), hiY = _mm_set1_ps(box.max.y), hiZ = _mm_set1_ps(box.max.z);
    unsigned met = 0;
    for (size_t at = 0; at < kGroups; at += 4) {
      __m128 overlap = _mm_and_ps(_mm_cmple_ps(loX, _mm_loadu_ps(&groupMaxX_[at])),
                                  _mm_cmpge_ps(hiX, _mm_loadu_ps(&groupMinX_[at])));
      overlap = _mm_and_ps(overlap, _mm_and_ps(_mm_cmple_ps(loY, _mm_loadu_ps(&groupMaxY_[at])),
                                               _mm_cmpge_ps(hiY, _mm_loadu_ps(&groupMinY_[at]))));
      overlap = _mm_and_ps(overlap, _mm_and_ps(_mm_cmple_ps(loZ, _mm_loadu_ps(&groupMaxZ_[at])),
                                               _mm_cmpge_ps(hiZ, _mm_loadu_ps(&groupMinZ_[at]))));
      met |= static_cast<unsigned>(_mm_movemask_ps(overlap)) << at;
    }
    return met;
  }
#endif
  void AddToGroupBox(const Bounds& box) {
    const size_t g = size_ / 4;
    const bool first = size_ % 4 == 0;
    groupMinX_[g] = first ? box.min.x : std::min(groupMinX_[g], box.min.x);
    groupMinY_[g] = first ? box.min.y : std::min(groupMinY_[g], box.min.y);
    groupMinZ_[g] = first ? box.min.z : std::min(groupMinZ_[g], box.min.z);
    groupMaxX_[g] = first ? box.max.x : std::max(groupMaxX_[g], box.max.x);
    groupMaxY_[g] = first ? box.max.y : std::max(groupMaxY_[g], box.max.y);
    groupMaxZ_[g] = first ? box.max.z : std::max(groupMaxZ_[g], box.max.z);
  }

  // Per group, the box around its items (groups past the last are read and their answers dropped).
  float groupMinX_[kGroups] = {}, groupMinY_[kGroups] = {}, groupMinZ_[kGroups] = {};
  float groupMaxX_[kGroups] = {}, groupMaxY_[kGroups] = {}, groupMaxZ_[kGroups] = {};
  size_t size_ = 0;
};

template <class Found>
void BoxColumns::ForEachMatch(const Bounds& box, uint32_t body, uint32_t layers, bool flagged, size_t from,
                              Found&& found) const {
#if defined(__SSE2__)
  const size_t groups = (size_ + 3) / 4;
  const __m128 loX = _mm_set1_ps(box.min.x), loY = _mm_set1_ps(box.min.y), loZ = _mm_set1_ps(box.min.z);
  const __m128 hiX = _mm_set1_ps(box.max.x), hiY = _mm_set1_ps(box.max.y), hiZ = _mm_set1_ps(box.max.z);
  const __m128i bodies = _mm_set1_epi32(static_cast<int>(body)), layerMask = _mm_set1_epi32(static_cast<int>(layers));
  const __m128i zero = _mm_setzero_si128(), anyFlag = _mm_set1_epi32(flagged ? -1 : 0);
  unsigned live = ((1u << groups) - 1) & (~0u << (from / 4));
  live &= GroupsMet(box);
  for (; live; live &= live - 1) {
    const size_t at = static_cast<size_t>(__builtin_ctz(live)) * 4;
    // The same six comparisons as the scalar overlap test, in the same sense.
    __m128 overlap = _mm_and_ps(_mm_cmple_ps(loX, _mm_loadu_ps(&maxX_[at])), _mm_cmpge_ps(hiX, _mm_loadu_ps(&minX_[at])));
    overlap = _mm_and_ps(overlap, _mm_and_ps(_mm_cmple_ps(loY, _mm_loadu_ps(&maxY_[at])),
                                             _mm_cmpge_ps(hiY, _mm_loadu_ps(&minY_[at]))));
    overlap = _mm_and_ps(overlap, _mm_and_ps(_mm_cmple_ps(loZ, _mm_loadu_ps(&maxZ_[at])),
                                             _mm_cmpge_ps(hiZ, _mm_loadu_ps(&minZ_[at]))));
    unsigned bits = static_cast<unsigned>(_mm_movemask_ps(overlap));
    if (!bits) continue;
    const auto* b = reinterpret_cast<const __m128i*>(&body_[at]);
    const auto* l = reinterpret_cast<const __m128i*>(&layerBit_[at]);
    const auto* f = reinterpret_cast<const __m128i*>(&flagged_[at]);
    __m128i wanted = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_loadu_si128(b), bodies),
                                      _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(l), layerMask), zero),
                                                       _mm_or_si128(_mm_loadu_si128(f), anyFlag)));
    bits &= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(wanted)));
    if (at < from) bits &= ~0u << (from - at);
    if (at + 4 > size_) bits &= (1u << (size_ - at)) - 1;
    for (; bits; bits &= bits - 1) found(at + static_cast<size_t>(__builtin_ctz(bits)));
  }
#else
  for (size_t k = from; k < size_; ++k) {
    const bool overlap = (box.min.x <= maxX_[k]) & (box.max.x >= minX_[k]) & (box.min.y <= maxY_[k]) &
                         (box.max.y >= minY_[k]) & (box.min.z <= maxZ_[k]) & (box.max.z >= minZ_[k]);
    if (overlap && body_[k] != body && (layerBit_[k] & layers) && (flagged || flagged_[k])) found(k);
  }
#endif
}

}  // namespace engine
