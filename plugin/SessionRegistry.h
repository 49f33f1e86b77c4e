#pragma once

#include <cstdint>

#include "base/LinkedList.h"
#include "plugin/BotSession.h"

namespace strellix {

// The sessions of every bot handle seen so far, in the order in which they were first seen, at
// most one per handle. It owns its sessions; none is removed before the registry is destroyed,
// which frees them all and sends nothing to the host.
class SessionRegistry {
 public:
  // The first session, from the head, serving `handle`; null when there is none. Linear.
  BotSession* findSession(std::uint32_t handle) const noexcept;

  // The session of `handle`, made and appended at the tail when there is none yet. Null when no
  // memory could be had for it; the registry is then unchanged.
  BotSession* findOrCreate(std::uint32_t handle) noexcept;

  const LinkedList<BotSession>& sessions() const noexcept { return sessions_; }

 private:
  LinkedList<BotSession> sessions_;
};

}  // namespace strellix
