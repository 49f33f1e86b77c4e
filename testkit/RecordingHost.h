#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"
#include "hostkit/PluginLibrary.h"

// The host of the heap and unload-cycle tests: a fixed world of host records, events over it, and
// a recorder of what the plug-in sends. While a library is loaded it allocates nothing: events are
// built beforehand and what the plug-in sends is copied into fixed storage during the callback, so
// the bytes in use before a load and after its unload can be compared exactly.
namespace host {

// One event that the plug-in sent. Its text (Report p0, PlayerMessage p3) is copied, cut to fit,
// from the reference read as a pointer; that slot's number is kept as 0. The other test hosts keep
// a SentEvent (testkit/SentEvent.h); this record has its text in fixed storage instead, since
// the recorder must not allocate while a library is loaded.
struct Sent {
  int callback;
  std::uint32_t handle;
  std::uint32_t code;
  std::uintptr_t slots[kEventSlotCount];
  char text[96];                 // "(null)" for an empty reference
  std::uint64_t requestsAtSend;  // the library's allocation requests so far (fault build only)
  std::size_t event;             // the index given to setCurrentEvent when it was sent
};

// At most this many events are kept until clearSent(); more show as a mismatch.
inline constexpr std::size_t kMostSent = 64;
void clearSent();
std::size_t sentCount();
const Sent& sentAt(std::size_t index);
std::vector<Sent> sentSoFar();  // a copy: allocates, so never while the heap is measured

// Stamped into each recorded event: the fault build's request counter (null: none) and the index
// of the incoming event being delivered.
using RequestCounter = std::uint64_t (*)();
void setRequestCounter(RequestCounter counter);
void setCurrentEvent(std::size_t index);

// Every field of the event on one line, the text quoted in its slot.
std::string describe(const Sent& sent);

struct Incoming {
  std::uint32_t handle;
  std::uint32_t code;
  std::array<std::uintptr_t, kEventSlotCount> slots;
};

// Sends one event, built as the host holds it, to the loaded library, and records what the
// plug-in sends back meanwhile (the recorder listens to the host's callbacks only then).
void deliver(const PluginLibrary& library, const Incoming& event);

// Three players, two of them with the carrier's ident (7); ships 0 and 1 may not carry the ball,
// ship 2 may, so a carrier in ship 0 or 1 is told "*setship 3". Records stay where they are for the
// world's life.
class RecordingWorld {
 public:
  RecordingWorld();
  RecordingWorld(const RecordingWorld&) = delete;
  RecordingWorld& operator=(const RecordingWorld&) = delete;

  // Five bots: 1 and 2 accepted (with their own callbacks), 3 refused, 0 and 4 (which never
  // connects) never sent anything. Every bot gets events again after the others have been made,
  // so an allocation that fails late shows whether the earlier sessions are intact.
  std::vector<Incoming> scenario() const;

  // One short game: `player` connects through callback 0 (its list holds the carrier in ship 1
  // alone), plays and disconnects; `refused` offers a host version too new for the plug-in
  // (callback 1).
  std::vector<Incoming> round(std::uint32_t player, std::uint32_t refused) const;

 private:
  PlayerRecord inShip0{7, 0, 0};
  PlayerRecord inShip1{7, 12, 1};
  PlayerRecord inShip2{8, 3, 2};
  PlayerList firstList;
  PlayerList secondList;
  PlayerList carrierList;
  ShipSettings ships;
  BallRecord ball;
  CommandRecord about{"about"};
};

}  // namespace host
