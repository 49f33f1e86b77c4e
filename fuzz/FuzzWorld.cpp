#include "fuzz/FuzzWorld.h"

namespace fuzz {

HostWorld::HostWorld() {
  for (auto& player : players_) player = std::make_unique<host::PlayerRecord>(0, 0, 0);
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
  for (std::size_t i = 0; i < kBalls; ++i) setCarrier(i, 0xFFFF);
  const std::array<const char*, kCommands> words = {"about", "About", "abou", "about "};
  for (std::size_t i = 0; i < kCommands; ++i) setWord(i, words[i], false);
}

void HostWorld::setPlayer(std::size_t player, const PlayerState& value) {
  state_.players[player] = value;
  players_[player]->setIdent(value.ident);
  players_[player]->setAccessLevel(value.accessLevel);
  players_[player]->setShip(value.ship);
}

void HostWorld::setList(std::size_t list, const std::vector<int>& entries) {
  state_.lists[list] = entries;
  lists_[list].clear();
  for (int entry : entries) {
    if (entry == kNoEntry) {
      lists_[list].appendEmptyNode();
    } else {
      lists_[list].append(players_[static_cast<std::size_t>(entry)].get());
    }
  }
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
  commands_[command] =
      missing ? host::CommandRecord::withoutWord() : std::make_unique<host::CommandRecord>(word);
}

}  // namespace fuzz
