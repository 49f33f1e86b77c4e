#include "plugin/Talk.h"

#include "plugin/SessionRegistry.h"

namespace {

// Made empty when the library is loaded, before the host's first call; its destructor runs when
// the library is unloaded and frees every session without calling the host.
strellix::SessionRegistry registry;

}  // namespace

void STRELLIX_HOSTCALL talk(BotEvent& event) noexcept {
  // Without memory for a new session the event is dropped: nothing else can be done silently.
  if (strellix::BotSession* session = registry.findOrCreate(event.handle)) {
    session->handleEvent(event);
  }
}
