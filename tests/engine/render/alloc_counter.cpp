// Counts heap allocations while a test asks for it, so the renderer's
// "no allocation in steady frames" promise is checked, not assumed.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The sanitizers bring their own allocator, which must see every
// allocation; there the counter is switched off and says so.
#if defined(__SANITIZE_ADDRESS__)
#define HF_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HF_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef HF_COUNT_ALLOCATIONS
#define HF_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gCount{0};

[[maybe_unused]] void* Allocate(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gCount.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace eng::test {
bool CanCountAllocations() { return HF_COUNT_ALLOCATIONS != 0; }
void StartCountingAllocations() {
  gCount = 0;
  gCounting = true;
}
long StopCountingAllocations() {
  gCounting = false;
  return gCount.load();
}
}  // namespace eng::test

#if HF_COUNT_ALLOCATIONS
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
