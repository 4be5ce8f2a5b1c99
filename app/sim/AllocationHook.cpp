// The kelvana executable's global allocation functions: malloc and free, counting each
// allocation for the thread that makes it, so `kelvana sim` can report a run's allocations.
// Linked into the executable only (see AllocationCounter.h).

#include <cstdlib>
#include <new>

#include "app/sim/AllocationCounter.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local std::size_t tAllocations = 0;
std::size_t CountedAllocations() { return tAllocations; }
// Installed before main, so every run sees the counter.
const bool kInstalled = (app::sim::SetAllocationCounter(&CountedAllocations), true);
}  // namespace

void* operator new(std::size_t size) {
  ++tAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  ++tAllocations;
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
