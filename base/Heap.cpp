#include "base/Heap.h"

namespace strellix {

bool heapMayAllocate() noexcept {
  return true;
}

}  // namespace strellix
