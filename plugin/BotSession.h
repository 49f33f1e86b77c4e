#pragma once

#include <cstdint>

#include "base/LinkedList.h"
#include "protocol/BotEvent.h"
#include "protocol/EventCodes.h"
#include "protocol/HostRecords.h"

namespace strellix {

// One of the session's own per-player entries. Nothing adds entries yet; PlayerGone purges them,
// Leave empties the list and the session frees them.
struct PlayerEntry {
  std::uint32_t player;  // compared with PlayerGone p0 as a 32-bit value
};

// The plug-in's state for one bot handle, made at the first event of that handle and kept until
// the library is unloaded. It owns its `playerRecords`; the player list, the ship settings block
// and the callback it refers to belong to the host, which keeps them in place while it sends this
// bot events. Once `stopped` is set (a rejected host version) every event is ignored for good.
//
// The fields are public for the rules and for tests to read; only the session's own operations
// write them.
class BotSession {
 public:
  explicit BotSession(std::uint32_t botHandle) noexcept : handle(botHandle) {}

  // Acts on one incoming event by its code. Every event is ignored once the session is stopped,
  // and so is every code that isHandledCode rejects. Inline, so that talk drops those events, most
  // of what a host sends, without a call; the rest go to the out-of-line dispatch.
  void handleEvent(const BotEvent& event) noexcept {
    if (!stopped && isHandledCode(event.code)) dispatch(event);
  }

  // Stamps this session's handle into `event` and passes it to the callback, synchronously.
  // Dropped without trace when there is no callback yet or the handle is 0.
  void sendEvent(BotEvent& event) noexcept;
  // A Report event carrying `text`, valid until the call returns.
  [[gnu::noinline]] void reportText(const char* text) noexcept;
  // A private message (type 5) carrying `text` to the player's ident.
  void messagePlayer(PlayerView player, const char* text) noexcept;

  // Removes every entry for `player` in one pass; the others keep their order.
  [[gnu::noinline]] void purgePlayer(std::uint32_t player) noexcept;

  // The rules (rules/): the about command and the ball-carrier ship rule.
  void handleCommand(const void* playerRecord, const void* commandRecord) noexcept;
  void handleBallUpdate(const void* ballRecord) noexcept;
  // The first ship, 0 to 7, whose settings let it carry the ball; 8 when none may.
  // `settings` must be set.
  std::uint16_t firstCarrierShip() const noexcept;

  bool stopped = false;
  LinkedList<PlayerEntry> playerRecords;
  const std::uint32_t handle;
  HostCallback hostCallback = nullptr;  // Connect p1
  const void* playerList = nullptr;     // Connect p2: the host's list header
  HostSlot connectParam3 = 0;           // Connect p3..p5 and Enter p0, p1: kept as handed over
  HostSlot connectParam4 = 0;
  HostSlot connectParam5 = 0;
  HostSlot enterParam0 = 0;
  const void* settings = nullptr;  // Settings p0: the host's ShipSettings block
  HostSlot enterParam1 = 0;        // set back to 0 by Leave

 private:
  // Runs the handler of a handled code; only handleEvent calls it. The handlers that need a stack
  // frame (connect, leave, reportText, purgePlayer) are kept out of it (noinline), so dispatch
  // needs none: Enter and Settings cost a jump through its table and a store.
  void dispatch(const BotEvent& event) noexcept;
  [[gnu::noinline]] void connect(const BotEvent& event) noexcept;
  [[gnu::noinline]] void leave() noexcept;
  void orderCarryingShip(PlayerView carrier) noexcept;
};

}  // namespace strellix
