#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/HostBytes.h"
#include "host/HostLayout.h"

// Host records as the host keeps them: zero-filled byte blocks with the fields that the plug-in
// reads written at their binding positions. Each record stays at one address for its lifetime, as
// the host promises the plug-in; none may be copied or moved once its address has been handed out.
namespace host {

// A zeroed, pointer-aligned block of `size` bytes at a fixed address.
class Block {
 public:
  explicit Block(std::size_t size) : words_((size + kRef - 1) / kRef, 0), size_(size) {}
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  void* data() { return words_.data(); }
  const void* data() const { return words_.data(); }
  std::size_t size() const { return size_; }

 private:
  std::vector<std::uintptr_t> words_;
  std::size_t size_;
};

class PlayerRecord {
 public:
  PlayerRecord(std::uint16_t ident, std::uint32_t accessLevel, std::uint8_t ship)
      : bytes_(kPlayerRecordSize) {
    setIdent(ident);
    setAccessLevel(accessLevel);
    setShip(ship);
  }
  void setIdent(std::uint16_t ident) { put16(bytes_.data(), kPlayerIdentAt, ident); }
  void setAccessLevel(std::uint32_t level) { put32(bytes_.data(), kPlayerAccessLevelAt, level); }
  void setShip(std::uint8_t ship) { put8(bytes_.data(), kPlayerShipAt, ship); }
  std::uint16_t ident() const { return get16(bytes_.data(), kPlayerIdentAt); }
  std::uint8_t ship() const {
    return static_cast<const unsigned char*>(bytes_.data())[kPlayerShipAt];
  }
  const void* address() const { return bytes_.data(); }

 private:
  Block bytes_;
};

class CommandRecord {
 public:
  explicit CommandRecord(std::string word) : word_(std::move(word)), bytes_(kCommandRecordSize) {
    putRef(bytes_.data(), kCommandWordAt, word_.c_str());
  }
  // A record whose word reference is empty.
  static std::unique_ptr<CommandRecord> withoutWord() {
    auto record = std::make_unique<CommandRecord>("");
    putRef(record->bytes_.data(), kCommandWordAt, nullptr);
    return record;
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
  ShipSettings() : bytes_(kShipSettingsSize) {}
  void setBallCarryAllowed(std::size_t ship, std::uint16_t value) {
    put16(bytes_.data(), ship * kShipRecordSize + kBallCarryAllowedAt, value);
  }
  const void* address() const { return bytes_.data(); }

 private:
  Block bytes_;
};

// The host's player list: a header and one node per entry, linked in the shared node layout. The
// host owns the nodes; the players belong to whoever added them and must outlive their entries.
// A node may carry no player (a null item), which the plug-in must survive.
class PlayerList {
 public:
  PlayerList() : header_(kListHeaderSize) {}
  PlayerList(const PlayerList&) = delete;
  PlayerList& operator=(const PlayerList&) = delete;

  void append(const PlayerRecord* player) { append(player ? player->address() : nullptr); }
  void appendEmptyNode() { append(static_cast<const void*>(nullptr)); }
  // Removes the first node carrying `player`; false when there is none.
  bool remove(const PlayerRecord* player);
  // Removes every node; the header stays where it is.
  void clear() {
    nodes_.clear();
    relink();
  }
  const void* address() const { return header_.data(); }
  std::size_t size() const { return nodes_.size(); }

 private:
  void append(const void* item);
  void relink();

  Block header_;
  std::list<std::unique_ptr<Block>> nodes_;
};

inline void PlayerList::append(const void* item) {
  auto node = std::make_unique<Block>(kNodeSize);
  putRef(node->data(), kNodeItemAt, item);
  nodes_.push_back(std::move(node));
  relink();
}

inline bool PlayerList::remove(const PlayerRecord* player) {
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if (getWord((*it)->data(), kNodeItemAt) ==
        reinterpret_cast<std::uintptr_t>(player->address())) {
      nodes_.erase(it);
      relink();
      return true;
    }
  }
  return false;
}

// Rewrites head, tail, count and every node's next and prev from the host's own order.
inline void PlayerList::relink() {
  void* previous = nullptr;
  for (auto& node : nodes_) {
    putRef(node->data(), kNodePrevAt, previous);
    putRef(node->data(), kNodeNextAt, nullptr);
    if (previous != nullptr) putRef(previous, kNodeNextAt, node->data());
    previous = node->data();
  }
  putRef(header_.data(), kListHeadAt, nodes_.empty() ? nullptr : nodes_.front()->data());
  putRef(header_.data(), kRef, previous);
  putWord(header_.data(), 2 * kRef, nodes_.size());
}

}  // namespace host
