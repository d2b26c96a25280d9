#pragma once

namespace eng::test {
// False in sanitizer builds, whose allocator must not be replaced.
bool CanCountAllocations();
// Heap allocations made between the two calls (any thread).
void StartCountingAllocations();
long StopCountingAllocations();
}  // namespace eng::test
