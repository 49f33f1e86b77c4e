#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/HostLayout.h"
#include "host/HostRecords.h"
#include "host/PluginLibrary.h"
#include "host/Scenario.h"
#include "host/Transcript.h"

// The stand-in host's world: the loaded plug-in, the host records that it hands the plug-in, and
// what the host does with the events that the plug-in sends back. One player list serves every
// bot; each bot has its own ShipSettings block, BallRecord and callback. Every record keeps its
// address from creation to destruction (a bot's until the world ends, a player's until the player
// parts) and is written in place, so the plug-in always reads the host's current state.
namespace host {

// What became of one step.
struct Outcome {
  enum class Kind { kDone, kBadStep, kLoadFailed };
  Kind kind = Kind::kDone;
  std::string message;  // why, for kBadStep and kLoadFailed
};

class World {
 public:
  static constexpr std::size_t kMaxBots = 8;  // each bot has a callback function of its own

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
    std::size_t callback = 0;  // index of its callback function, also its index in bots_
    ShipSettings ships;
    BallRecord ball;
  };
  struct Player {
    std::string name;
    std::uint32_t accessLevel = 0;
    std::unique_ptr<PlayerRecord> record;
  };

  Outcome applyStep(const Step& step);
  Outcome applyEvent(const Step& step);
  Outcome applyShips(const Step& step);
  Outcome applyPlayerStep(const Step& step);
  Outcome applyLibraryStep(const Step& step);
  Outcome sendRaw(const Step& step);

  Bot* findBot(std::uint32_t handle);
  Player* findPlayer(const std::string& name);
  Player* findPlayer(std::uintptr_t ident);
  // Writes the event's transcript entry, then calls the plug-in with it.
  void send(Entry entry, std::uint32_t code, std::initializer_list<std::uintptr_t> slots);
  // Called by the plug-in: nothing may be thrown back through its frames, which may have no unwind
  // tables. Running out of memory there is kept for apply() to throw once the plug-in returned.
  void received(std::size_t callback, const void* event) noexcept;
  void readOutgoing(std::size_t callback, const void* event);
  void deliver(std::uintptr_t ident, const char* text);

  template <std::size_t N>
  static void HOST_CALL callbackN(::BotEvent& event) {
    active->received(N, &event);
  }
  static EventFn callbackFor(std::size_t index);
  static World* active;  // the callbacks receive only the event

  Plugin& library_;
  std::string pluginPath_;
  TranscriptWriter& transcript_;
  bool outOfMemory_ = false;  // a callback could not allocate
  std::vector<std::unique_ptr<Bot>> bots_;
  std::vector<std::unique_ptr<Player>> players_;  // in joining order, as in the list
  PlayerList list_;
};

}  // namespace host
