#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hostkit/HostLayout.h"

// The host's side of the events, written once for every host-side program (the stand-in host, the
// test harnesses, the fuzz targets): what each incoming code's slots hold, how an outgoing event
// is read, and the host's callbacks, which hand each outgoing event to whoever is listening.
namespace host {

// ---- Incoming events: what each slot holds ----------------------------------------------------

// What one slot of an incoming event holds. Only references are followed by the plug-in; a slot
// that it does not follow may hold anything.
enum class SlotHolds : std::uint8_t {
  kUnused,    // never followed (Connect's p3 to p5 are kept): 0 from the typed steps, anything raw
  kNumber,    // a number, kept or compared, never followed
  kCallback,  // the host's callback for this bot
  kPlayers,   // the player list
  kShips,     // the bot's ShipSettings block
  kBall,      // the bot's BallRecord
  kPlayer,    // a PlayerRecord
  kCommand,   // a CommandRecord
};

struct IncomingCode {
  InCode code;
  const char* name;                              // the event's name in transcripts and messages
  std::array<SlotHolds, kEventSlotCount> slots;  // slots not listed are kUnused
};

inline constexpr IncomingCode kIncomingCodes[] = {
    {kConnect, "Connect", {SlotHolds::kNumber, SlotHolds::kCallback, SlotHolds::kPlayers}},
    {kDisconnect, "Disconnect", {}},
    {kEnter, "Enter", {SlotHolds::kNumber, SlotHolds::kNumber}},
    {kSettings, "Settings", {SlotHolds::kShips}},
    {kLeave, "Leave", {}},
    {kPlayerGone, "PlayerGone", {SlotHolds::kNumber}},
    {kCommand, "Command", {SlotHolds::kPlayer, SlotHolds::kCommand}},
    {kBallUpdate, "BallUpdate", {SlotHolds::kBall}},
};

// The row of `code`, or null for a code that the plug-in ignores.
constexpr const IncomingCode* incomingCode(std::uint32_t code) {
  for (const IncomingCode& row : kIncomingCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// ---- Outgoing events --------------------------------------------------------------------------

// A Report's text is in p0. A PlayerMessage holds its type in p0 (always 5, a private message),
// the addressee's ident in p2 and its text in p3.
inline constexpr std::size_t kMessageTypeSlot = 0;
inline constexpr std::uintptr_t kPrivateMessage = 5;
inline constexpr std::size_t kMessageToSlot = 2;
inline constexpr std::size_t kNoTextSlot = kEventSlotCount;

struct OutgoingCode {
  OutCode code;
  const char* name;      // the event's name in transcripts
  std::size_t textSlot;  // the slot that references its text
};

inline constexpr OutgoingCode kOutgoingCodes[] = {
    {kReport, "Report", 0},
    {kPlayerMessage, "PlayerMessage", 3},
};

// The row of `code`, or null for a code that the host does not know (its slots are never
// followed).
constexpr const OutgoingCode* outgoingCode(std::uint32_t code) {
  for (const OutgoingCode& row : kOutgoingCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// The slot that references the text of an outgoing event with `code`; kNoTextSlot for a code
// that has none.
constexpr std::size_t textSlotOf(std::uint32_t code) {
  const OutgoingCode* row = outgoingCode(code);
  return row != nullptr ? row->textSlot : kNoTextSlot;
}

// One outgoing event as the host reads it during the callback. The text is valid only until the
// callback returns (the plug-in frees it then): a receiver that keeps it copies it.
struct OutgoingEvent {
  std::uint32_t handle = 0;
  std::uint32_t code = 0;
  std::array<std::uintptr_t, kEventSlotCount> slots{};  // every slot as a number, the text's too
  std::size_t textSlot = kNoTextSlot;
  const char* text = nullptr;  // what textSlot references; null for the empty reference or none
};

// Reads the event record at `event` at the binding positions.
OutgoingEvent readOutgoing(const void* event);

// ---- The host's callbacks ---------------------------------------------------------------------

// Whoever takes the events that the plug-in sends through the host's callbacks.
class EventReceiver {
 public:
  // `callback`: the index of the callback that the plug-in called.
  virtual void received(std::size_t callback, const OutgoingEvent& event) = 0;

 protected:
  EventReceiver() = default;
  EventReceiver(const EventReceiver&) = default;
  EventReceiver& operator=(const EventReceiver&) = default;
  ~EventReceiver() = default;
};

// The host hands the plug-in one callback function per bot; a callback receives only the event,
// so each index has a function of its own.
inline constexpr std::size_t kCallbackCount = 8;

// Callback number `index` (below kCallbackCount): hands each event to the receiver listening.
EventFn callbackFor(std::size_t index);

// Makes `receiver` the one that every callback hands its events to, for this object's lifetime.
// One at a time: a second while one listens ends the program (in every build), since one of the
// two would lose its events unseen. An event that arrives while nobody listens is dropped.
class Listening {
 public:
  explicit Listening(EventReceiver& receiver);
  ~Listening();
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;
};

}  // namespace host
