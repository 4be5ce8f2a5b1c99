#pragma once
// A stable sort of short lists of keys, each carrying a value along: for a few dozen entries it
// costs less than any table-driven sort, and it allocates nothing.

#include <cstddef>

namespace engine {

/// Sorts keys[0, n) in increasing order (equal keys keep their order), moving values with them.
template <class Key, class Value>
void InsertionSort(Key* keys, Value* values, size_t n) {
  for (size_t i = 1; i < n; ++i) {
    const Key k = keys[i];
    const Value v = values[i];
    size_t j = i;
    for (; j > 0 && keys[j - 1] > k; --j) {
      keys[j] = keys[j - 1];
      values[j] = values[j - 1];
    }
    keys[j] = k;
    values[j] = v;
  }
}

}  // namespace engine
