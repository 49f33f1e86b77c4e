#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HostBytes.h"
#include "hostkit/HostLayout.h"

// Host records as the host keeps them: byte blocks whose fields that the plug-in reads are written
// at their binding positions and exactly their widths, every other byte holding the host's own
// data (the fixed noise of fillNoise). Each record stays at one address for its lifetime, as the
// host promises the plug-in; none may be copied or moved once its address has been handed out.
namespace host {

// A pointer-aligned block of `size` bytes at a fixed address, full of the host's noise.
class Block {
 public:
  explicit Block(std::size_t size) : words_((size + kRef - 1) / kRef, 0) {
    fillNoise(words_.data(), size);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  void* data() { return words_.data(); }
  const void* data() const { return words_.data(); }

 private:
  std::vector<std::uintptr_t> words_;
};

class PlayerRecord {
 public:
  PlayerRecord(std::uint16_t ident, std::uint32_t accessLevel, std::uint8_t ship)
      : bytes_(kPlayerRecordSize) {
    put16(bytes_.data(), kPlayerIdentAt, ident);
    put32(bytes_.data(), kPlayerAccessLevelAt, accessLevel);
    setShip(ship);
  }
  void setShip(std::uint8_t ship) { put8(bytes_.data(), kPlayerShipAt, ship); }
  std::uint16_t ident() const { return get16(bytes_.data(), kPlayerIdentAt); }
  const void* address() const { return bytes_.data(); }

 private:
  Block bytes_;
};

class CommandRecord {
 public:
  explicit CommandRecord(std::string word) : word_(std::move(word)), bytes_(kCommandRecordSize) {
    putRef(bytes_.data(), kCommandWordAt, word_.c_str());
  }
  const void* address() const { return bytes_.data(); }

 private:
  std::string word_;
  Block bytes_;
};

class BallRecord {
 public:
  BallRecord() : bytes_(kBallRecordSize) { setCarrier(kNoCarrier); }
  void setCarrier(std::uint16_t ident) { put16(bytes_.data(), kBallCarrierAt, ident); }
  const void* address() const { return bytes_.data(); }

 private:
  Block bytes_;
};

class ShipSettings {
 public:
  // Every ship's ballCarryAllowed starts at 0; the rest of each 144-byte record is noise.
  ShipSettings() : bytes_(kShipSettingsSize) {
    for (std::size_t ship = 0; ship < kShipCount; ++ship) setBallCarryAllowed(ship, 0);
  }
  void setBallCarryAllowed(std::size_t ship, std::uint16_t value) {
    put16(bytes_.data(), ship * kShipRecordSize + kBallCarryAllowedAt, value);
  }
  const void* address() const { return bytes_.data(); }

 private:
  Block bytes_;
};

// The host's player list: a header and one node per entry, linked in the shared node layout. The
// host owns the nodes; each node's item is the address of a player record (a PlayerRecord's), which
// belongs to whoever added it and must outlive its entry. A node may carry no player (a null item),
// which the plug-in must survive. Only the header's head reference and each node's item and next
// are written; the header's other fields and every prev are the host's own, left as noise, since
// the plug-in never reads them.
class PlayerList {
 public:
  PlayerList() : header_(kListHeaderSize) { putRef(header_.data(), kListHeadAt, nullptr); }
  PlayerList(const PlayerList&) = delete;
  PlayerList& operator=(const PlayerList&) = delete;

  // Links a node carrying `item` after the last one: one step whatever the list's length.
  void append(const void* item);
  // Removes the first node carrying `item`; false when there is none. Linear.
  bool remove(const void* item);
  // A record goes in by its address(): a pointer to the record object itself is refused here, as
  // it would never match an item.
  template <typename Record>
  void append(const Record* record) = delete;
  template <typename Record>
  bool remove(const Record* record) = delete;
  const void* address() const { return header_.data(); }

 private:
  Block header_;
  std::list<std::unique_ptr<Block>> nodes_;
};

inline void PlayerList::append(const void* item) {
  auto node = std::make_unique<Block>(kNodeSize);
  putRef(node->data(), kNodeItemAt, item);
  putRef(node->data(), kNodeNextAt, nullptr);
  if (nodes_.empty()) {
    putRef(header_.data(), kListHeadAt, node->data());
  } else {
    putRef(nodes_.back()->data(), kNodeNextAt, node->data());
  }
  nodes_.push_back(std::move(node));
}

inline bool PlayerList::remove(const void* item) {
  void* previous = nullptr;
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if (getWord((*it)->data(), kNodeItemAt) == refWord(item)) {
      const std::uintptr_t next = getWord((*it)->data(), kNodeNextAt);
      if (previous == nullptr) {
        putWord(header_.data(), kListHeadAt, next);
      } else {
        putWord(previous, kNodeNextAt, next);
      }
      nodes_.erase(it);
      return true;
    }
    previous = (*it)->data();
  }
  return false;
}

// An incoming event record as the host sends it: handle, code and all six slots written (the
// slots not given are 0); the 8 bytes after the slots are the host's own and hold noise.
class EventRecord {
 public:
  EventRecord(std::uint32_t handle, std::uint32_t code) : bytes_(kEventSize) {
    put32(bytes_.data(), kEventHandleAt, handle);
    put32(bytes_.data(), kEventCodeAt, code);
    for (std::size_t slot = 0; slot < kEventSlotCount; ++slot) setSlot(slot, 0);
  }
  void setSlot(std::size_t slot, std::uintptr_t value) {
    putWord(bytes_.data(), eventSlotAt(slot), value);
  }
  void* data() { return bytes_.data(); }

 private:
  Block bytes_;
};

}  // namespace host
