#pragma once
// Squad members run one controller on one model and are often at the same point of the same
// state: their poses are the same bits, so one animator samples and the others copy. An animator
// may copy from another only when both bind the same graph to the same rest poses (the channels
// a state leaves alone hold the rest pose) and last posed for the same states, times and weight.
//
// Rest sets: each distinct (graph, rest poses) pair of a run gets a number once, when an animator
// binds, so that telling two animators' rest poses apart is one comparison a frame.
// Hints: a small table, by rest set and pose inputs, of the animator that last posed for them. A
// hint is only a place to look: the animator found is checked against what is wanted (Animator
// does it), so an entry that has been overwritten, has gone or has moved on costs a sample and
// nothing else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {

class Animator;
class AnimatorGraph;

/// A bound transform's local pose when its animator took hold of it.
struct RestPose {
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1};
};
static_assert(sizeof(RestPose) == 10 * sizeof(float), "compared bit for bit (SameBits): no padding");

class PoseSharing {
 public:
  /// The number of the set (graph, rest poses bit for bit) of `count` bindings, `restOf(i)` the
  /// rest pose of binding i; made on first sight. -1 once the run has met more distinct sets
  /// than it keeps (animators with such a set sample on their own). The room for them is taken
  /// once, so that a model first seen late in a run allocates nothing.
  template <class RestOf>
  int RestSetOf(const std::shared_ptr<const AnimatorGraph>& graph, size_t count, RestOf&& restOf) {
    for (size_t i = 0; i < sets_.size(); ++i)
      if (sets_[i].graph == graph && sets_[i].count == count && SameRests(sets_[i], restOf))
        return static_cast<int>(i);
    if (sets_.capacity() == 0) {
      sets_.reserve(kMaxRestSets);
      rests_.reserve(kMaxRests);
    }
    if (sets_.size() == kMaxRestSets || kMaxRests - rests_.size() < count) return -1;
    sets_.push_back({graph, rests_.size(), count});
    for (size_t i = 0; i < count; ++i) rests_.push_back(restOf(i));
    return static_cast<int>(sets_.size() - 1);
  }

  /// What a hint is filed under: the rest set and the pose inputs, as 32-bit words.
  static constexpr size_t kKeyWords = 6;
  struct Key {
    uint32_t words[kKeyWords];
  };
  /// The animator last offered under `key`, if it still exists; it may pose something else by
  /// now. A miss costs no lookup of the animator.
  Animator* Hint(const Key& key) const {
    const Entry& e = entries_[SlotOf(key)];
    return SameBits(e.key, key) ? e.animator.Get() : nullptr;
  }
  void Offer(const Key& key, Animator* animator);

  static constexpr size_t kSlots = 64;

 private:
  static constexpr size_t kMaxRestSets = 64;
  static constexpr size_t kMaxRests = 1024;  // bindings over all sets
  struct RestSet {
    // Held so that the graph's address names it alone for as long as the set is known.
    std::shared_ptr<const AnimatorGraph> graph;
    size_t first;  // of its rests in rests_
    size_t count;
  };
  template <class RestOf>
  bool SameRests(const RestSet& set, RestOf& restOf) const {
    for (size_t i = 0; i < set.count; ++i)
      if (!SameBits(rests_[set.first + i], restOf(i))) return false;
    return true;
  }

  std::vector<RestSet> sets_;
  std::vector<RestPose> rests_;
  struct Entry {
    Key key{};
    Ref<Animator> animator;
  };
  /// Words 0 (the rest set), 1 (the state) and 3 (its time) tell most keys apart; the rest only
  /// differ during cross-fades, and an entry's whole key is compared anyway.
  static size_t SlotOf(const Key& key) {
    const uint32_t h = key.words[0] * 0x9E3779B1u ^ key.words[1] * 0x85EBCA77u ^ key.words[3] * 0xC2B2AE3Du;
    return (h ^ (h >> 16)) % kSlots;
  }
  std::array<Entry, kSlots> entries_;
};

}  // namespace engine
