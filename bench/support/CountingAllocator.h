#pragma once
// Replaces the global allocation functions of a benchmark binary so benchmarks can report how
// many heap allocations their timed part made. Include it in exactly one file of a binary.
//   gAllocations  counts every thread's allocations;
//   tAllocations  counts this thread's only (the benchmark driver's own threads allocate too).
// The replacements pair malloc with free themselves; the compiler's check for mismatched new and
// free cannot see that once they are inlined.

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Every thread's allocations, summed when read. A single shared counter would have its cache line
// pulled from core to core on each allocation of each thread, and runs on several threads at once
// would spend a tenth of their time counting. Threads take stripes in turn, each on its own line,
// so threads that run together write apart.
class AllocationTotal {
 public:
  void Add() { stripes_[Mine()].count.fetch_add(1, std::memory_order_relaxed); }
  size_t load() const {
    size_t total = 0;
    for (const Stripe& s : stripes_) total += s.count.load(std::memory_order_relaxed);
    return total;
  }

 private:
  static constexpr size_t kStripes = 64;
  struct alignas(64) Stripe {
    std::atomic<size_t> count{0};
  };
  Stripe stripes_[kStripes];
  std::atomic<size_t> nextStripe_{0};

  size_t Mine() {
    thread_local const size_t mine = nextStripe_.fetch_add(1, std::memory_order_relaxed) % kStripes;
    return mine;
  }
};
constinit AllocationTotal gAllocations;
thread_local size_t tAllocations = 0;

inline void CountAllocation() {
  gAllocations.Add();
  ++tAllocations;
}
}  // namespace

void* operator new(size_t size) {
  CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, std::align_val_t align) {
  CountAllocation();
  const size_t a = static_cast<size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t align) { return ::operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
