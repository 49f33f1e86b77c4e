#include "base/Heap.h"

#if defined(STRELLIX_FAULT_INJECTION)
#include <cstdint>
#endif

namespace strellix {

#if !defined(STRELLIX_FAULT_INJECTION)

bool heapMayAllocate() noexcept {
  return true;
}

#else

// A test-only build of the library: it counts the allocations that it asks for and refuses the
// one that a test chose. The counters live in the library, so every fresh load starts at zero.
namespace {
std::uint64_t requests = 0;  // allocations asked for since the library was loaded
std::uint64_t refused = 0;   // the request that gets null; 0 refuses none
}  // namespace

bool heapMayAllocate() noexcept {
  return ++requests != refused;
}

#endif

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
