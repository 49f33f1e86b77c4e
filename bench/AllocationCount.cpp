/*
 * Replaces every global operator new and new[], nothrow forms included, so that each call adds one
 * to a counter before taking memory from malloc; every delete form shown returns memory with free.
 * A benchmark reads allocations() before and after a run and divides the difference by the number
 * of events sent.
 */
#include "bench/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace bench {
namespace {

std::size_t count = 0;  // the benchmarks run on one thread

void* allocate(std::size_t size) noexcept {
  ++count;
  // A zero-size request asks for 1 byte, since malloc(0) may give null, which the throwing form
  // would turn into bad_alloc.
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
  if (void* memory = allocate(size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

std::size_t allocations() noexcept {
  return count;
}

}  // namespace bench

void* operator new(std::size_t size) {
  return bench::allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return bench::allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return bench::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return bench::allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
