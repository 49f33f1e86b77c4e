#include "plugin/Talk.h"

#include "plugin/SessionRegistry.h"

namespace {

// An empty registry in the library's data before any of its code runs: no constructor runs at
// load and no exit handler is registered. Emptied again by unloadSessions alone.
constinit strellix::SessionRegistry registry;

// The library's one teardown: frees every session without calling the host and leaves the
// registry as it was at load. The Windows DLL's entry point runs it at FreeLibrary, the Linux
// library's finaliser at dlclose, and the fuzz build's strellixReload in place.
void unloadSessions() noexcept {
  registry.clear();
}

}  // namespace

#if defined(_WIN32)

// The DLL's entry point (linked with -e; the DLL has no C runtime start-up code). Windows calls it
// with the loader lock held, with `reason` 0 (DLL_PROCESS_DETACH) at unload: `reserved` is null
// when the host called FreeLibrary, so the host goes on and gets every session's memory back, and
// non-null when the process is ending, when other threads were stopped wherever they were (perhaps
// inside the heap) and the process's memory goes with it: nothing may be touched then. Load and
// thread notifications need nothing: the registry is constant-initialised. Always TRUE (1).
extern "C" int __stdcall strellixDllEntry(void* /*module*/, unsigned long reason,
                                          void* reserved) noexcept {
  constexpr unsigned long kProcessDetach = 0;
  if (reason == kProcessDetach && reserved == nullptr) unloadSessions();
  return 1;
}

#else

// Linux: the dynamic loader runs the library's finalisers at dlclose (and at the process's exit).
[[gnu::destructor]] static void unloadLibrary() noexcept {
  unloadSessions();
}

#endif

#if defined(STRELLIX_RELOAD_CONTROL)

// Test-only builds (the fuzz target's): the unload's teardown, run in place, so that a fuzzer can
// start every input from an empty registry without unmapping the library and the coverage counters
// in it.
extern "C" __attribute__((visibility("default"))) void strellixReload() noexcept {
  unloadSessions();
}

#endif

void STRELLIX_HOSTCALL talk(BotEvent& event) noexcept {
  // Without memory for a new session the event is dropped: nothing else can be done silently.
  if (strellix::BotSession* session = registry.findOrCreate(event.handle)) {
    session->handleEvent(event);
  }
}
