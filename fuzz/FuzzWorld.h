#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"
#include "testkit/GuardedPage.h"
#include "testkit/WordlessCommand.h"

// The small host world of the fuzz target: a few players, two player lists, two ShipSettings
// blocks, two balls and a few command records. Each exists twice: as plain values (`WorldState`),
// which the model reads, and as host records built as bytes (`HostWorld`), whose addresses the
// plug-in is handed. Every change goes through `HostWorld`, which writes both, so they never
// disagree. The records stay at their addresses for the whole fuzz run, as the host promises.
namespace fuzz {

inline constexpr std::size_t kPlayers = 6;
inline constexpr std::size_t kLists = 2;
inline constexpr std::size_t kBlocks = 2;
inline constexpr std::size_t kBalls = 2;
inline constexpr std::size_t kCommands = 4;
inline constexpr std::size_t kShips = host::kShipCount;
inline constexpr int kNoEntry = -1;  // a list node that carries no player

struct PlayerState {
  std::uint16_t ident;
  std::uint32_t accessLevel;
  std::uint8_t ship;  // any byte: 8 to 255 name no ship
};

struct WorldState {
  std::array<PlayerState, kPlayers> players;
  std::array<std::vector<int>, kLists> lists;  // player indexes in node order, or kNoEntry
  std::array<std::array<std::uint16_t, kShips>, kBlocks> ballCarryAllowed;
  std::array<std::uint16_t, kBalls> carriers;  // host::kNoCarrier: nobody holds the ball
  std::array<std::string, kCommands> words;    // as the host keeps them, NUL bytes included
  std::array<bool, kCommands> wordMissing;     // the record's word reference is empty
};

class HostWorld {
 public:
  HostWorld();
  HostWorld(const HostWorld&) = delete;
  HostWorld& operator=(const HostWorld&) = delete;

  // Back to the state that every input starts from.
  void reset();

  void setPlayer(std::size_t player, const PlayerState& value);
  void setList(std::size_t list, const std::vector<int>& entries);
  void setBallCarryAllowed(std::size_t block, std::size_t ship, std::uint16_t value);
  void setCarrier(std::size_t ball, std::uint16_t carrier);
  void setWord(std::size_t command, const std::string& word, bool missing);

  const WorldState& state() const { return state_; }
  const void* player(std::size_t i) const { return players_[i]->data(); }
  const void* list(std::size_t i) const { return lists_[i].address(); }
  const void* block(std::size_t i) const { return blocks_[i].address(); }
  const void* ball(std::size_t i) const { return balls_[i].address(); }
  const void* command(std::size_t i) const {
    return state_.wordMissing[i] ? wordless_[i].address() : commands_[i]->address();
  }

 private:
  WorldState state_{};
  // Player records as bytes, since a fuzz input changes a player's ident and level in place (a
  // host's PlayerRecord changes only the ship); each is in a list as its address.
  std::array<std::unique_ptr<host::Block>, kPlayers> players_;
  std::array<host::PlayerList, kLists> lists_;
  std::array<host::GuardedShipSettings, kBlocks> blocks_;  // a read past ship 7 faults
  std::array<host::BallRecord, kBalls> balls_;
  std::array<std::unique_ptr<host::CommandRecord>, kCommands> commands_;
  std::array<host::WordlessCommand, kCommands> wordless_;  // for a word that is missing
};

}  // namespace fuzz
