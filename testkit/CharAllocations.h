#pragma once

#include <cstddef>

// A watch on the library's character arrays, for unit tests linked with the library's code.
//
// The library asks for every character array with `new (std::nothrow) char[n]` (newChars in
// base/Heap.h), and nothing else in a test program uses that form, so this file replaces exactly
// that allocation function: it notes the address and size of each array it hands out and can be
// told to refuse one, which the library sees as running out of memory. Arrays are still released
// by the usual delete[].
namespace charalloc {

struct Last {
  const void* address = nullptr;
  std::size_t size = 0;
};

// The most recent array handed out.
Last last();
// The number of arrays asked for (handed out or refused) since the last reset().
std::size_t requests();
// Makes the k-th request from now (1 is the next one) return null; 0 refuses none. Also counts
// requests from 0 again.
void reset(std::size_t refuseRequest = 0);

}  // namespace charalloc
