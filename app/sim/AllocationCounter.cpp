/*
 * Keeps one process-wide function pointer, atomic so that threads can read it while it is being
 * set; null means nothing is counted.
 */
#include "app/sim/AllocationCounter.h"

#include <atomic>

namespace app::sim {
namespace {
std::atomic<std::size_t (*)()> gCounter{nullptr};
}

void SetAllocationCounter(std::size_t (*threadAllocations)()) { gCounter.store(threadAllocations); }
bool AllocationsCounted() { return gCounter.load() != nullptr; }
std::size_t ThreadAllocations() {
  auto* counter = gCounter.load();
  return counter ? counter() : 0;
}

}  // namespace app::sim
