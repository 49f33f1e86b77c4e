#pragma once

// The host's side of the binary boundary, written from the host's point of view and independently
// of the plug-in's own headers: host-side code builds every record as bytes at these positions, so
// a layout mistake in the plug-in cannot be hidden by sharing a struct with it.
//
// A reference is 4 bytes in the 32-bit host; a 64-bit build widens every reference to 8 bytes at
// the same starting position. Integers are little-endian.

#include <cstddef>
#include <cstdint>

#if defined(__i386__)
#define HOST_CALL __attribute__((stdcall))
#else
#define HOST_CALL
#endif

struct BotEvent;

namespace host {

inline constexpr std::size_t kRef = sizeof(void*);

// A reference as the integer that an event slot carries.
inline std::uintptr_t refWord(const void* target) {
  return reinterpret_cast<std::uintptr_t>(target);
}

// The host's version in Connect's p0: major in the high 16 bits, minor in the low 16.
constexpr std::uint32_t versionWord(std::uint16_t major, std::uint16_t minor) {
  return std::uint32_t{major} << 16 | minor;
}

// The event record, both directions.
inline constexpr std::size_t kEventHandleAt = 0;  // u32
inline constexpr std::size_t kEventCodeAt = 4;    // u32
inline constexpr std::size_t kEventSlotCount = 6;
constexpr std::size_t eventSlotAt(std::size_t slot) {
  return 8 + slot * kRef;
}
inline constexpr std::size_t kEventSize = 8 + kEventSlotCount * kRef + 8;  // 40 in the 32-bit host
static_assert(kRef != 4 || kEventSize == 40);

// Incoming codes (host to plug-in) and outgoing codes (plug-in to host).
enum InCode : std::uint32_t {
  kConnect = 0,
  kDisconnect = 1,
  kEnter = 3,
  kSettings = 4,
  kLeave = 5,
  kPlayerGone = 18,
  kCommand = 20,
  kBallUpdate = 32,
};
enum OutCode : std::uint32_t { kReport = 0, kPlayerMessage = 1 };

// PlayerRecord. The host's record is larger than what the plug-in reads; 160 bytes is ours.
inline constexpr std::size_t kPlayerIdentAt = 0;        // u16
inline constexpr std::size_t kPlayerAccessLevelAt = 4;  // u32
inline constexpr std::size_t kPlayerShipAt = 157;       // u8
inline constexpr std::size_t kPlayerRecordSize = 160;

// CommandRecord: a reference to the command word at byte 16.
inline constexpr std::size_t kCommandWordAt = 16;
inline constexpr std::size_t kCommandRecordSize = kCommandWordAt + kRef;

// BallRecord: the carrier's ident at byte 12, kNoCarrier for a free ball (so no player may have
// that ident).
inline constexpr std::size_t kBallCarrierAt = 12;  // u16
inline constexpr std::size_t kBallRecordSize = 16;
inline constexpr std::uint16_t kNoCarrier = 0xFFFF;

// ShipSettings: eight 144-byte ship records; ballCarryAllowed (u16) at byte 106 of each.
inline constexpr std::size_t kShipCount = 8;
inline constexpr std::size_t kShipRecordSize = 144;
inline constexpr std::size_t kBallCarryAllowedAt = 106;
inline constexpr std::size_t kShipSettingsSize = kShipCount * kShipRecordSize;

// The player list: a header whose first reference is the head node; nodes hold item, next, prev.
inline constexpr std::size_t kListHeadAt = 0;
inline constexpr std::size_t kListHeaderSize = 3 * kRef;  // head, tail, count: the host's own
inline constexpr std::size_t kNodeItemAt = 0;
inline constexpr std::size_t kNodeNextAt = kRef;
inline constexpr std::size_t kNodePrevAt = 2 * kRef;
inline constexpr std::size_t kNodeSize = 3 * kRef;

// The host's callback and the plug-in's entry point: one event by reference, stdcall in 32 bits.
// The host's name for the event record is part of both functions' type (and of the entry point's
// decorated name), so it is declared here; host-side code never looks inside it as a struct but
// reads and writes its bytes at the positions above.
using EventFn = void(HOST_CALL*)(::BotEvent& event);

// A callback as the integer that Connect's p1 carries.
inline std::uintptr_t refWord(EventFn callback) {
  return reinterpret_cast<std::uintptr_t>(callback);
}

// The decorated names under which the host looks the entry point up.
#if defined(_WIN32) && defined(__i386__)
inline constexpr const char kTalkSymbol[] = "?talk@@YGXAAUBotEvent@@@Z";
#elif defined(_WIN32)
inline constexpr const char kTalkSymbol[] = "?talk@@YAXAEAUBotEvent@@@Z";
#else
inline constexpr const char kTalkSymbol[] = "_Z4talkR8BotEvent";
#endif

}  // namespace host
