#include "base/Heap.h"

#include <cstdint>

namespace strellix {

namespace {

// A test-only build of the library (STRELLIX_FAULT_INJECTION) counts the allocations that it asks
// for and refuses the one that a test chose. The counters live in the library, so every fresh
// load starts at zero. Normal builds allow every allocation and never touch them.
#if defined(STRELLIX_FAULT_INJECTION)
constexpr bool kFaultInjection = true;
#else
constexpr bool kFaultInjection = false;
#endif
std::uint64_t requests = 0;  // allocations asked for since the library was loaded
std::uint64_t refused = 0;   // the request that gets null; 0 refuses none

}  // namespace

bool heapMayAllocate() noexcept {
  if constexpr (!kFaultInjection) return true;
  return ++requests != refused;
}

}  // namespace strellix

#if defined(STRELLIX_FAULT_INJECTION)

// The two controls of the fault-injection build, exported by it alone (see its export list).
// Makes the n-th allocation from the library's load on fail (1 is the first; 0 none).
extern "C" __attribute__((visibility("default"))) void strellixRefuseAllocation(
    std::uint64_t n) noexcept {
  strellix::refused = n;
}

// The number of allocations asked for since the library was loaded, the refused one included.
extern "C" __attribute__((visibility("default"))) std::uint64_t
strellixAllocationRequests() noexcept {
  return strellix::requests;
}

#endif
