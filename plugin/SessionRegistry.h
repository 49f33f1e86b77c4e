#pragma once

#include <cstdint>
#include <type_traits>

#include "base/LinkedList.h"
#include "plugin/BotSession.h"

namespace strellix {

// The sessions of every bot handle seen so far, in the order in which they were first seen, at
// most one per handle. It owns its sessions; none is removed before `clear`, which frees them all
// and sends nothing to the host. Every node of `sessions_` carries a session: only `create`
// appends, and only a session that it has just made, never null.
//
// It has no destructor, and its constructor is constexpr: the library's registry is an empty one in
// the library's data before any code runs (`constinit`, plugin/Talk.cpp), and no exit handler is
// registered for it. Its owner calls `clear` instead, at unload.
class SessionRegistry {
 public:
  constexpr SessionRegistry() noexcept = default;

  // The first session, from the head, serving `handle`; null when there is none. Linear. Defined
  // here so that it is inlined into talk: for most events this walk is all the work there is.
  BotSession* findSession(std::uint32_t handle) const noexcept {
    for (const ListNode* node = sessions_.head(); node != nullptr; node = node->next) {
      BotSession* session = StaticList<BotSession>::itemOf(node);  // never null, see above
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

  // Frees every session, sending nothing to the host, and leaves the registry empty, as it was
  // at load.
  void clear() noexcept { sessions_.clear(); }

  const StaticList<BotSession>& sessions() const noexcept { return sessions_; }

 private:
  // Makes the session of a handle not seen before and appends it; out of line, as it runs once
  // per bot.
  BotSession* create(std::uint32_t handle) noexcept;

  StaticList<BotSession> sessions_;
};
static_assert(std::is_trivially_destructible_v<SessionRegistry>,
              "a destructor would make the library's registry register an exit handler");

}  // namespace strellix
