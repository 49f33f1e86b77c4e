/*
 * Makes the session of a handle not seen before and appends it, or returns null without changing
 * the registry.
 */
#include "plugin/SessionRegistry.h"

namespace strellix {

BotSession* SessionRegistry::create(std::uint32_t handle) noexcept {
  BotSession* session = newObject<BotSession>(handle);
  if (session == nullptr) return nullptr;
  if (!sessions_.append(session)) {
    // The append failed, so the new session is freed here.
    delete session;
    return nullptr;
  }
  return session;
}

}  // namespace strellix
