// Replaces the global allocator of the test program it is included in
// (once!) with one that counts, so a test can show that a stretch of play
// allocates nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose; GCC cannot see that
// through inlining and warns at higher optimisation levels.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace alloc_count {
inline std::atomic<int64_t> allocations{0};
inline int64_t Now() { return allocations.load(std::memory_order_relaxed); }
}  // namespace alloc_count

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
