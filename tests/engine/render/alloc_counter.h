#pragma once

namespace eng::test {
// Heap allocations made between the two calls (any thread).
void StartCountingAllocations();
long StopCountingAllocations();
}  // namespace eng::test
