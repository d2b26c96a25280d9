// Counts heap allocations while a test asks for it, so the renderer's
// "no allocation in steady frames" promise is checked, not assumed.
#include "alloc_counter.h"

#include "tests/alloc/counting_allocator.h"

namespace eng::test {
namespace {
int64_t gStart = 0;
}
void StartCountingAllocations() { gStart = alloc_count::Now(); }
long StopCountingAllocations() { return static_cast<long>(alloc_count::Now() - gStart); }
}  // namespace eng::test
