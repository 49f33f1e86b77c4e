#include "testkit/CharAllocations.h"

#include <new>

namespace charalloc {
namespace {
Last lastGiven;
std::size_t requestCount = 0;
std::size_t refused = 0;
}  // namespace

Last last() {
  return lastGiven;
}
std::size_t requests() {
  return requestCount;
}
void reset(std::size_t refuseRequest) {
  requestCount = 0;
  refused = refuseRequest;
}

}  // namespace charalloc

// The replaceable nothrow array form. It takes its memory from the throwing `operator new[]`, which
// the library's `delete[]` pairs with (AddressSanitizer reports an array released that the scalar
// form made).
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  using namespace charalloc;
  if (++requestCount == refused) return nullptr;
  try {
    void* address = ::operator new[](size);
    lastGiven = Last{address, size};
    return address;
  } catch (...) {
    return nullptr;
  }
}
