// A walk over a list kept beside a byte per entry that says whether the
// entry is switched on: pooled copies switched off are passed over without
// reading them, eight at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eng {

// Calls fn(i) for every i in [begin, end) whose byte is set, in order. Each
// byte is read when the walk reaches it, so a call may switch later entries
// on or off and the walk sees it.
template <class Fn>
void ForEachSetByte(const uint8_t* bytes, size_t begin, size_t end, Fn&& fn) {
  for (size_t i = begin; i < end; ++i) {
    if (i + 8 <= end) {
      uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if (word == 0) {
        i += 7;
        continue;
      }
    }
    if (bytes[i]) fn(i);
  }
}

// Asks for the cache line at `p` ahead of its use (a hint; no effect on
// what the program computes).
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

}  // namespace eng
