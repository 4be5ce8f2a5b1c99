#pragma once
// Heap allocations of the calling thread, when the binary counts them. Only the kelvana
// executable replaces the global allocation functions (app/sim/AllocationHook.cpp, linked into it
// alone): the app library is also linked into the tests, whose sanitizers and test framework
// should keep the standard ones. Each run counts its own thread, so parallel runs stay apart.

#include <cstddef>

namespace app::sim {

/// Installs the counter of the calling thread's allocations (done once by the hook).
void SetAllocationCounter(std::size_t (*threadAllocations)());
/// Whether allocations are counted in this binary.
bool AllocationsCounted();
/// Allocations made so far by the calling thread (0 when not counted).
std::size_t ThreadAllocations();

}  // namespace app::sim
