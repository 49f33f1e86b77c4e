#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace strellix {

// Every heap allocation of the library goes through these functions, so that running out of
// memory has one shape everywhere: a null result, never an exception, and the caller decides what
// to drop. Objects made here are released with plain `delete` / `delete[]`.

// True when the next allocation may proceed. Normal builds always allow it; a fault-injection build
// can refuse the n-th allocation to prove that every caller copes with a null result.
bool heapMayAllocate() noexcept;

template <typename T, typename... Args>
T* newObject(Args&&... args) noexcept {
  if (!heapMayAllocate()) return nullptr;
  return new (std::nothrow) T(std::forward<Args>(args)...);
}

inline char* newChars(std::size_t count) noexcept {
  if (!heapMayAllocate()) return nullptr;
  return new (std::nothrow) char[count];
}

}  // namespace strellix
