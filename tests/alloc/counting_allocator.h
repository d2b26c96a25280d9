// Counts the heap allocations of the test program it is included in
// (in exactly one source file of that program), so a test can show that a
// stretch of play allocates nothing.
//
// A plain build replaces the global allocator with a counting
// pass-through; blocks still come from malloc and go back to free. Under
// the address sanitizer the allocator stays the sanitizer's own (it must
// see every allocation) and its allocation hook counts instead: that one
// sees malloc as well as new.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HF_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HF_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifndef HF_SANITIZER_ALLOCATOR
#define HF_SANITIZER_ALLOCATOR 0
#endif

#if HF_SANITIZER_ALLOCATOR
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace alloc_count {
inline std::atomic<int64_t> allocations{0};
#if HF_SANITIZER_ALLOCATOR
inline void CountOne(const volatile void*, std::size_t) { allocations.fetch_add(1, std::memory_order_relaxed); }
inline void CountNone(const volatile void*) {}
#endif
// Heap allocations made so far by the whole program (counted from the
// first call under the sanitizer, which installs its hook).
inline int64_t Now() {
#if HF_SANITIZER_ALLOCATOR
  static const int installed = __sanitizer_install_malloc_and_free_hooks(CountOne, CountNone);
  (void)installed;
#endif
  return allocations.load(std::memory_order_relaxed);
}
// Allocations made while `work` runs.
template <class Fn>
int64_t Count(Fn&& work) {
  int64_t before = Now();
  work();
  return Now() - before;
}
}  // namespace alloc_count

#if !HF_SANITIZER_ALLOCATOR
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
