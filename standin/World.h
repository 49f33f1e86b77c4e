#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"
#include "hostkit/PluginLibrary.h"
#include "standin/Scenario.h"
#include "standin/Transcript.h"

// The stand-in host's world: the loaded plug-in, the host records that it hands the plug-in, and
// what the host does with the events that the plug-in sends back. One player list serves every
// bot; each bot has its own ShipSettings block, BallRecord and callback. Every record keeps its
// address from creation to destruction (a bot's until the world ends, a player's until the player
// parts) and is written in place, so the plug-in always reads the host's current state. The world
// listens to the host's callbacks for its whole life, so there is one world at a time.
namespace host {

// What became of one step.
struct Outcome {
  enum class Kind { kDone, kBadStep, kLoadFailed };
  Kind kind = Kind::kDone;
  std::string message;  // why, for kBadStep and kLoadFailed
};

class World : private EventReceiver {
 public:
  static constexpr std::size_t kMaxBots = kCallbackCount;  // each bot has a callback of its own

  // `library` is loaded from `pluginPath`; the world unloads it first when it ends.
  World(Plugin& library, std::string pluginPath, TranscriptWriter& transcript);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Throws std::bad_alloc when memory runs out, also while the plug-in called back.
  Outcome apply(const Step& step);

 private:
  struct Bot {
    std::uint32_t handle = 0;
    ShipSettings ships;
    BallRecord ball;
  };
  struct Player {
    std::string name;
    std::unique_ptr<PlayerRecord> record;
  };
  // What a typed event's slots take beside the world's and the bot's own records.
  struct Given {
    std::vector<std::uint32_t> numbers;  // for the code's number slots, in order
    const Player* player = nullptr;
    const CommandRecord* command = nullptr;
    bool withCallback = true;
  };
  // The addresses that an event's references take: the bot's callback and records (none without a
  // bot), the player list's, the player's and the command record's (none without one).
  struct Addresses {
    std::uintptr_t callback = 0;
    std::uintptr_t players = 0;
    std::uintptr_t ships = 0;
    std::uintptr_t ball = 0;
    std::uintptr_t player = 0;
    std::uintptr_t command = 0;
  };

  Outcome applyStep(const Step& step);
  Outcome declareBot(std::uint32_t handle);
  Outcome applyShips(const Step& step);
  Outcome join(const Step& step);
  Outcome move(const Step& step);
  Outcome part(const Step& step);
  Outcome unload();
  Outcome reload();
  void unloadLibrary();

  // The bot of an event step, or null with `refusal` saying why it cannot be sent anything: the
  // library must be loaded and the bot declared.
  Bot* eventBot(std::uint32_t handle, Outcome& refusal);
  Outcome sendNumbers(const Step& step, InCode code);
  Outcome sendConnect(const Step& step);
  Outcome sendBall(const Step& step);
  Outcome sendCommand(const Step& step);
  Outcome sendRaw(const Step& step);
  // Sends `bot` the event with `code`, its slots filled as the code's row says; `fields` show it.
  Outcome sendTyped(const Bot& bot, InCode code, std::vector<Field> fields, const Given& given);
  // Writes the event's transcript entry, then calls the plug-in with it.
  void send(const Entry& entry, std::uint32_t code,
            const std::array<std::uintptr_t, kEventSlotCount>& slots);

  Bot* findBot(std::uint32_t handle);
  std::size_t indexOf(const Bot& bot) const;  // also the index of its callback
  Player* findPlayer(const std::string& name);
  Player* findPlayer(std::uintptr_t ident);
  Addresses addresses(const Bot* bot, const Player* player, const CommandRecord* command) const;
  // What goes into a slot that holds `what`: `number` for a number, else the record's address.
  static std::uintptr_t slotWord(SlotHolds what, std::uint32_t number, const Addresses& records);

  // Called by the plug-in: nothing may be thrown back through its frames, which may have no unwind
  // tables. Running out of memory there is kept for apply() to throw once the plug-in returned.
  void received(std::size_t callback, const OutgoingEvent& event) noexcept override;
  void takeOutgoing(std::size_t callback, const OutgoingEvent& event);
  void deliver(std::uintptr_t ident, const char* text);

  Plugin& library_;
  std::string pluginPath_;
  TranscriptWriter& transcript_;
  bool outOfMemory_ = false;                      // a callback could not allocate
  std::vector<std::unique_ptr<Bot>> bots_;        // bots_[i] is called back through callbackFor(i)
  std::vector<std::unique_ptr<Player>> players_;  // in joining order, as in the list
  PlayerList list_;
  Listening listening_{*this};
};

}  // namespace host
