#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzWorld.h"
#include "hostkit/HostLayout.h"
#include "testkit/SentEvent.h"

// A plain model of what the plug-in must send, written from the host's side: per bot handle the
// outcome of the handshake, the stopped state and what the last Connect and Settings handed over;
// the ball rule over the player list; the about rule. For each incoming event it lists the
// outgoing events that must follow, in order.
namespace fuzz {

using host::kNoCallback;
using host::SentEvent;
inline constexpr int kNoRecord = -1;  // an empty reference in an event slot

// One incoming event as the input chose it, in the world's terms: which records its references
// name. The driver builds the event record from it.
struct ChosenEvent {
  std::uint32_t handle = 0;
  std::uint32_t code = 0;
  std::uint32_t version = 0;                               // Connect
  int callback = kNoCallback;                              // Connect
  int list = kNoRecord;                                    // Connect
  int block = kNoRecord;                                   // Settings
  int player = kNoRecord;                                  // Command
  int command = kNoRecord;                                 // Command
  int ball = kNoRecord;                                    // BallUpdate
  std::array<std::uint32_t, host::kEventSlotCount> raw{};  // the slots that carry plain values
};

class HostModel {
 public:
  explicit HostModel(const WorldState& world) : world_(world) {}

  // The library was (re)loaded: no bot has a session.
  void reset() { bots_.clear(); }
  // The events that `event` must cause, and the model's state after it.
  std::vector<SentEvent> expect(const ChosenEvent& event);

 private:
  struct Bot {
    std::uint32_t handle;
    bool stopped = false;
    int callback = kNoCallback;
    int list = kNoRecord;
    int block = kNoRecord;
  };
  Bot& botOf(std::uint32_t handle);
  void connect(Bot& bot, const ChosenEvent& event, std::vector<SentEvent>& out) const;
  void command(const Bot& bot, const ChosenEvent& event, std::vector<SentEvent>& out) const;
  void ballUpdate(const Bot& bot, const ChosenEvent& event, std::vector<SentEvent>& out) const;
  static void report(const Bot& bot, const char* text, std::vector<SentEvent>& out);
  static void message(const Bot& bot, std::uint16_t ident, const std::string& text,
                      std::vector<SentEvent>& out);

  const WorldState& world_;
  std::vector<Bot> bots_;
};

}  // namespace fuzz
