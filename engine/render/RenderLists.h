#pragma once
// Lists of the components the renderer draws, kept by the components themselves: each joins its
// list when it becomes enabled and active and leaves it when it stops being both or dies, so a
// frame never searches the scene for them.

#include <vector>

#include "engine/core/RunState.h"

namespace engine {

template <class T>
class RenderList {
 public:
  /// The run's items of type T.
  static std::vector<T*>& Items() { return RunLocal<List>().items; }
  /// Adds `item` unless it is in already; `slot` is the item's own index field (-1 when out).
  static void Add(T* item, long& slot) {
    if (slot >= 0) return;
    slot = static_cast<long>(Items().size());
    Items().push_back(item);
  }
  /// Removes `item` if it is in, moving the last entry into its place.
  template <class SlotOf>
  static void Remove(long& slot, SlotOf&& slotOf) {
    if (slot < 0) return;
    auto& items = Items();
    const size_t i = static_cast<size_t>(slot);
    items[i] = items.back();
    slotOf(items[i]) = slot;
    items.pop_back();
    slot = -1;
  }

 private:
  struct List {
    std::vector<T*> items;
  };
};

}  // namespace engine
