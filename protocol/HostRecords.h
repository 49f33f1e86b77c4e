#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/LinkedList.h"

// Read-only views of the host records that events reference. Each view names the byte positions
// that it reads once, and reads nothing else: the other bytes of a host record are the host's.
// Integers are little-endian; a reference is 4 bytes in the 32-bit host and pointer-wide in a
// 64-bit build, at the same starting position. Views never write, never copy a record and keep
// nothing: each event reads the host's records afresh. A view of a null reference must not be read.

namespace strellix {

static_assert(sizeof(std::uint16_t) == 2 && sizeof(std::uint32_t) == 4);

namespace hostbytes {

template <typename Value>
Value load(const void* record, std::size_t at) noexcept {
  Value value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + at, sizeof value);
  return value;
}

inline const void* loadReference(const void* record, std::size_t at) noexcept {
  return load<const void*>(record, at);
}

}  // namespace hostbytes

// The host's record of one player (Command p0, and the item of each player-list node).
class PlayerView {
 public:
  static constexpr std::size_t kIdentAt = 0;        // 16 bits
  static constexpr std::size_t kAccessLevelAt = 4;  // 32 bits
  static constexpr std::size_t kShipAt = 157;       // 8 bits: 0 to 7 name a ship
  static_assert(kIdentAt + 2 <= kAccessLevelAt && kAccessLevelAt + 4 <= kShipAt);

  explicit PlayerView(const void* record) noexcept : record_(record) {}
  const void* record() const noexcept { return record_; }

  std::uint16_t ident() const noexcept { return hostbytes::load<std::uint16_t>(record_, kIdentAt); }
  std::uint32_t accessLevel() const noexcept {
    return hostbytes::load<std::uint32_t>(record_, kAccessLevelAt);
  }
  std::uint8_t ship() const noexcept { return hostbytes::load<std::uint8_t>(record_, kShipAt); }

 private:
  const void* record_;
};

// The host's record of one command that a player gave (Command p1).
class CommandView {
 public:
  static constexpr std::size_t kCommandWordAt = 16;  // a reference to a NUL-terminated text

  explicit CommandView(const void* record) noexcept : record_(record) {}

  // Null when the host gave no word.
  const char* commandWord() const noexcept {
    return static_cast<const char*>(hostbytes::loadReference(record_, kCommandWordAt));
  }

  // True when the command word is `text` exactly: byte by byte, case-sensitive, neither a prefix
  // of the other. A record without a word equals no text.
  bool wordEquals(const char* text) const noexcept {
    const char* word = commandWord();
    if (word == nullptr || text == nullptr) return false;
    for (;; ++word, ++text) {
      if (*word != *text) return false;
      if (*word == '\0') return true;
    }
  }

 private:
  const void* record_;
};

// The host's record of one ball (BallUpdate p0).
class BallView {
 public:
  static constexpr std::size_t kCarrierAt = 12;     // 16 bits: ident of the holder
  static constexpr std::uint16_t kNobody = 0xFFFF;  // carrier value of a free ball

  explicit BallView(const void* record) noexcept : record_(record) {}

  std::uint16_t carrier() const noexcept {
    return hostbytes::load<std::uint16_t>(record_, kCarrierAt);
  }

 private:
  const void* record_;
};

// The host's block of ship settings (Settings p0): eight per-ship records back to back.
class ShipSettingsView {
 public:
  static constexpr unsigned kShipCount = 8;
  static constexpr std::size_t kShipRecordSize = 144;
  static constexpr std::size_t kBallCarryAllowedAt = 106;  // 16 bits, within a ship's record
  static constexpr std::size_t kBlockSize = kShipCount * kShipRecordSize;
  static_assert(kBallCarryAllowedAt + 2 <= kShipRecordSize);
  static_assert(kBlockSize == 1152);

  explicit ShipSettingsView(const void* block) noexcept : block_(block) {}

  // True for the ship values 0 to 7 that name one of the block's records. Any other value has no
  // record: reading one would run past the block.
  static constexpr bool holdsShip(unsigned ship) noexcept { return ship < kShipCount; }

  // Zero: a player in this ship may not hold the ball. `ship` must pass holdsShip.
  std::uint16_t ballCarryAllowed(unsigned ship) const noexcept {
    return hostbytes::load<std::uint16_t>(block_, ship * kShipRecordSize + kBallCarryAllowedAt);
  }

 private:
  const void* block_;
};

// The host's player list (Connect p2): a header whose bytes 0 onwards hold a reference to the first
// node, and nodes in the `ListNode` layout whose items are `PlayerRecord`s. Only the header's head
// and each node's `item` and `next` are read; a node's `prev` never is.
class HostListView {
 public:
  static constexpr std::size_t kHeadAt = 0;
  static constexpr std::size_t kItemAt = offsetof(ListNode, item);
  static constexpr std::size_t kNextAt = offsetof(ListNode, next);
  static_assert(kItemAt == 0 && kNextAt == sizeof(void*));

  explicit HostListView(const void* header) noexcept : header_(header) {}

  const void* firstNode() const noexcept { return hostbytes::loadReference(header_, kHeadAt); }
  static const void* itemOf(const void* node) noexcept {
    return hostbytes::loadReference(node, kItemAt);
  }
  static const void* nextOf(const void* node) noexcept {
    return hostbytes::loadReference(node, kNextAt);
  }

 private:
  const void* header_;
};

}  // namespace strellix
