#include "fuzz/FuzzWorld.h"

#include "hostkit/HostBytes.h"

namespace fuzz {

HostWorld::HostWorld() {
  for (auto& player : players_) player = std::make_unique<host::Block>(host::kPlayerRecordSize);
  for (auto& command : commands_) command = std::make_unique<host::CommandRecord>("");
  reset();
}

// Players 1 to 6 in ships 0 to 5, all at level 0; both lists empty; no ship may carry the ball;
// both balls free; the words "about", "About", "abou" and "about " (with a blank).
void HostWorld::reset() {
  for (std::size_t i = 0; i < kPlayers; ++i) {
    setPlayer(i, PlayerState{static_cast<std::uint16_t>(i + 1), 0, static_cast<std::uint8_t>(i)});
  }
  for (std::size_t i = 0; i < kLists; ++i) setList(i, {});
  for (std::size_t block = 0; block < kBlocks; ++block) {
    for (std::size_t ship = 0; ship < kShips; ++ship) setBallCarryAllowed(block, ship, 0);
  }
  for (std::size_t i = 0; i < kBalls; ++i) setCarrier(i, host::kNoCarrier);
  const std::array<const char*, kCommands> words = {"about", "About", "abou", "about "};
  for (std::size_t i = 0; i < kCommands; ++i) setWord(i, words[i], false);
}

void HostWorld::setPlayer(std::size_t player, const PlayerState& value) {
  state_.players[player] = value;
  void* record = players_[player]->data();
  host::put16(record, host::kPlayerIdentAt, value.ident);
  host::put32(record, host::kPlayerAccessLevelAt, value.accessLevel);
  host::put8(record, host::kPlayerShipAt, value.ship);
}

// The list's header stays where it is (a session may hold it): its old entries are removed, the
// new ones appended.
void HostWorld::setList(std::size_t list, const std::vector<int>& entries) {
  const auto item = [this](int entry) {
    return entry == kNoEntry ? nullptr : player(static_cast<std::size_t>(entry));
  };
  for (int entry : state_.lists[list]) lists_[list].remove(item(entry));
  state_.lists[list] = entries;
  for (int entry : entries) lists_[list].append(item(entry));
}

void HostWorld::setBallCarryAllowed(std::size_t block, std::size_t ship, std::uint16_t value) {
  state_.ballCarryAllowed[block][ship] = value;
  blocks_[block].setBallCarryAllowed(ship, value);
}

void HostWorld::setCarrier(std::size_t ball, std::uint16_t carrier) {
  state_.carriers[ball] = carrier;
  balls_[ball].setCarrier(carrier);
}

void HostWorld::setWord(std::size_t command, const std::string& word, bool missing) {
  state_.words[command] = word;
  state_.wordMissing[command] = missing;
  commands_[command] = std::make_unique<host::CommandRecord>(word);
}

}  // namespace fuzz
