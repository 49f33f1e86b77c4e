// The Windows DLL links no C++ runtime: libstdc++, linked in only for the allocation functions
// below, brought its exception support, locale, semaphores and thread-local storage (about 120 KB)
// and an emergency buffer that outlived every unload. So the DLL defines the functions that the
// library's `new (std::nothrow)` and `delete` call, over msvcrt's malloc and free: the C runtime
// that every Windows has and that the DLL imports anyway. Every block comes from malloc and goes
// back through free, whichever form made or releases it.
//
// Only the Windows DLL has this file; Linux builds share the process's libstdc++ as is.
#include <cstdlib>
#include <new>

namespace std {
// The tag that `new (std::nothrow)` names; libstdc++ defines it too, and it is not linked here.
const nothrow_t nothrow{};
}  // namespace std

namespace {
// malloc(0) may return null; operator new must return a distinct block even for 0 bytes.
void* allocate(std::size_t size) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
