#include "plugin/Talk.h"

#include "plugin/SessionRegistry.h"

namespace {

// Made empty when the library is loaded, before the host's first call; its destructor runs when
// the library is unloaded and frees every session without calling the host.
strellix::SessionRegistry registry;

}  // namespace

#if defined(STRELLIX_RELOAD_CONTROL)
#include <new>

// Test-only builds (the fuzz target's): runs the teardown of an unload and the initialiser of a
// load on the registry in place, so that a fuzzer can start every input from an empty registry
// without unmapping the library and the coverage counters in it.
extern "C" __attribute__((visibility("default"))) void strellixReload() noexcept {
  registry.~SessionRegistry();
  new (&registry) strellix::SessionRegistry();
}
#endif

void STRELLIX_HOSTCALL talk(BotEvent& event) noexcept {
  // Without memory for a new session the event is dropped: nothing else can be done silently.
  if (strellix::BotSession* session = registry.findOrCreate(event.handle)) {
    session->handleEvent(event);
  }
}
