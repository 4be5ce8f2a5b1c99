#pragma once
// Objects kept in the order they were added, held weakly, that a per-frame pass walks while the
// objects it calls may add or remove entries (or be destroyed at once). Removing clears the
// entry; the pass compacts the list when it is done, so nothing moves under it.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class RefList {
 public:
  void Add(T* object) { entries_.emplace_back(object); }

  void Remove(T* object) {
    for (auto& r : entries_)
      if (r == object) {
        r = nullptr;
        ++removed_;
        return;
      }
  }

  /// Live entries.
  size_t Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Ref<T>& r) { return static_cast<bool>(r); }));
  }

  /// Calls `fn` on every live entry that was in the list when the pass began, in order.
  template <class Fn>
  void ForEach(Fn&& fn) {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* object = entries_[i].Get()) fn(object);
    if (removed_ > 0) {
      std::erase_if(entries_, [](const Ref<T>& r) { return !r; });
      removed_ = 0;
    }
  }

 private:
  std::vector<Ref<T>> entries_;
  size_t removed_ = 0;  // entries cleared since the last compaction
};

}  // namespace engine
