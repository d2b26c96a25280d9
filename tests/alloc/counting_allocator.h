// Replaces the global allocator of the test program it is included in
// (in exactly one source file of that program) with a counting
// pass-through, so a test can show that a stretch of play allocates
// nothing. Blocks still come from malloc and go back to free.
//
// Under the address sanitizer the replacement is left out (the sanitizer
// must see every allocation as its own) and Available() is false: tests
// skip their counts there.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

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

namespace alloc_count {
inline std::atomic<int64_t> allocations{0};
// Heap allocations made so far by the whole program.
inline int64_t Now() { return allocations.load(std::memory_order_relaxed); }
inline constexpr bool Available() { return HF_COUNT_ALLOCATIONS != 0; }
// Allocations made while `work` runs.
template <class Fn>
int64_t Count(Fn&& work) {
  int64_t before = Now();
  work();
  return Now() - before;
}
}  // namespace alloc_count

#if HF_COUNT_ALLOCATIONS
// The replacements pair malloc with free on purpose; GCC cannot see that
// through inlining and warns at higher optimisation levels.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  alloc_count::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  alloc_count::allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
