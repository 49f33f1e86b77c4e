#pragma once

#include <cstdint>

#include "base/LinkedList.h"
#include "plugin/BotSession.h"

namespace strellix {

// The sessions of every bot handle seen so far, in the order in which they were first seen, at
// most one per handle. It owns its sessions; none is removed before the registry is destroyed,
// which frees them all and sends nothing to the host. Every node of `sessions_` carries a session:
// only `create` appends, and only a session that it has just made, never null.
class SessionRegistry {
 public:
  // The first session, from the head, serving `handle`; null when there is none. Linear. Defined
  // here so that it is inlined into talk: for most events this walk is all the work there is.
  BotSession* findSession(std::uint32_t handle) const noexcept {
    for (const ListNode* node = sessions_.head(); node != nullptr; node = node->next) {
      BotSession* session = LinkedList<BotSession>::itemOf(node);  // never null, see above
      if (session->handle == handle) return session;
    }
    return nullptr;
  }

  // The session of `handle`, made and appended at the tail when there is none yet. Null when no
  // memory could be had for it; the registry is then unchanged.
  BotSession* findOrCreate(std::uint32_t handle) noexcept {
    if (BotSession* found = findSession(handle)) return found;
    return create(handle);
  }

  const LinkedList<BotSession>& sessions() const noexcept { return sessions_; }

 private:
  // Makes the session of a handle not seen before and appends it; out of line, as it runs once
  // per bot.
  BotSession* create(std::uint32_t handle) noexcept;

  LinkedList<BotSession> sessions_;
};

}  // namespace strellix
