// The Windows DLL links libstdc++ statically. When the DLL is loaded, libstdc++ allocates its
// emergency exception buffer from msvcrt's heap (18,944 bytes in the 32-bit DLL, 74,752 in the
// 64-bit one) and nothing frees it when the DLL is unloaded, so a host that unloads and reloads
// the plug-in would lose that much with every reload. libstdc++'s __freeres releases it; it runs
// here, in the DLL's teardown.
//
// The Linux libraries share the process's libstdc++, whose buffer is not theirs to free.
#include <cstddef>  // any standard header: libstdc++'s define __GLIBCXX__

#if defined(_WIN32) && defined(__GLIBCXX__)

namespace __gnu_cxx {
void __freeres();  // libstdc++ (eh_alloc.cc); declared by no header
}  // namespace __gnu_cxx

namespace {

struct RuntimeTeardown {
  RuntimeTeardown() = default;
  RuntimeTeardown(const RuntimeTeardown&) = delete;
  RuntimeTeardown& operator=(const RuntimeTeardown&) = delete;
  ~RuntimeTeardown() { __gnu_cxx::__freeres(); }
};

// Made before every other static object of the DLL, so it is destroyed after all of them: the
// buffer goes last, once the session registry has been emptied.
RuntimeTeardown teardown __attribute__((init_priority(101)));

}  // namespace

#endif
