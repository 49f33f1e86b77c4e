#include "plugin/SessionRegistry.h"

namespace strellix {

BotSession* SessionRegistry::findSession(std::uint32_t handle) const noexcept {
  for (const ListNode* node = sessions_.head(); node != nullptr; node = node->next) {
    BotSession* session = LinkedList<BotSession>::itemOf(node);
    if (session != nullptr && session->handle == handle) return session;
  }
  return nullptr;
}

BotSession* SessionRegistry::findOrCreate(std::uint32_t handle) noexcept {
  if (BotSession* found = findSession(handle)) return found;
  BotSession* session = newObject<BotSession>(handle);
  if (session == nullptr) return nullptr;
  if (!sessions_.append(session)) {
    delete session;
    return nullptr;
  }
  return session;
}

}  // namespace strellix
