#include "fuzz/HostModel.h"

#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"
#include "testkit/PluginTexts.h"

namespace fuzz {

namespace {

using host::kAboutText;
using host::kConnected;
using host::kDisconnected;
using host::kHostTooOld;
using host::kOutOfDate;
constexpr std::uint32_t kHighestServedLevel = 12;

}  // namespace

HostModel::Bot& HostModel::botOf(std::uint32_t handle) {
  for (Bot& bot : bots_) {
    if (bot.handle == handle) return bot;
  }
  bots_.push_back(Bot{handle});
  return bots_.back();
}

std::vector<SentEvent> HostModel::expect(const ChosenEvent& event) {
  std::vector<SentEvent> out;
  Bot& bot = botOf(event.handle);  // every event makes a session for a new handle
  if (bot.stopped) return out;
  switch (event.code) {
    case host::kConnect:
      connect(bot, event, out);
      break;
    case host::kDisconnect:
      report(bot, kDisconnected, out);
      break;
    case host::kSettings:
      bot.block = event.block;
      break;
    case host::kCommand:
      command(bot, event, out);
      break;
    case host::kBallUpdate:
      ballUpdate(bot, event, out);
      break;
    default:  // Enter, Leave and PlayerGone change nothing that shows; other codes are ignored
      break;
  }
  return out;
}

// Major 6 with minor 6 or more is accepted; a newer major is out of date; the rest is too old.
void HostModel::connect(Bot& bot, const ChosenEvent& event, std::vector<SentEvent>& out) const {
  bot.callback = event.callback;
  bot.list = event.list;
  const std::uint32_t major = event.version >> 16;
  const std::uint32_t minor = event.version & 0xFFFF;
  if (major > 6) {
    report(bot, kOutOfDate, out);
    bot.stopped = true;
  } else if (major < 6 || minor < 6) {
    report(bot, kHostTooOld, out);
    bot.stopped = true;
  } else {
    report(bot, kConnected, out);
  }
}

void HostModel::command(const Bot& bot, const ChosenEvent& event,
                        std::vector<SentEvent>& out) const {
  if (event.player == kNoRecord || event.command == kNoRecord) return;
  const PlayerState& player = world_.players[static_cast<std::size_t>(event.player)];
  const auto command = static_cast<std::size_t>(event.command);
  if (player.accessLevel > kHighestServedLevel || world_.wordMissing[command]) return;
  // The host's word ends at its first NUL byte.
  if (std::string(world_.words[command].c_str()) == "about") {
    message(bot, player.ident, kAboutText, out);
  }
}

// Every list entry whose ident is the carrier's and whose ship (0 to 7) may not carry the ball is
// told the first ship that may, counted from 1; nothing when no ship may. Entries without a player
// and ships beyond the eight are passed over.
void HostModel::ballUpdate(const Bot& bot, const ChosenEvent& event,
                           std::vector<SentEvent>& out) const {
  if (bot.block == kNoRecord || event.ball == kNoRecord || bot.list == kNoRecord) return;
  const std::uint16_t carrier = world_.carriers[static_cast<std::size_t>(event.ball)];
  if (carrier == host::kNoCarrier) return;
  const auto& allowed = world_.ballCarryAllowed[static_cast<std::size_t>(bot.block)];
  std::size_t first = 0;
  while (first < kShips && allowed[first] == 0) ++first;
  for (int entry : world_.lists[static_cast<std::size_t>(bot.list)]) {
    if (entry == kNoEntry) continue;
    const PlayerState& player = world_.players[static_cast<std::size_t>(entry)];
    if (player.ident != carrier || player.ship >= kShips) continue;
    if (allowed[player.ship] != 0 || first == kShips) continue;
    message(bot, player.ident, "*setship " + std::to_string(first + 1), out);
  }
}

// Sent only through a callback that the bot's Connect handed over, and never for handle 0.
void HostModel::report(const Bot& bot, const char* text, std::vector<SentEvent>& out) {
  if (bot.callback == kNoCallback || bot.handle == 0) return;
  SentEvent event;
  event.callback = bot.callback;
  event.handle = bot.handle;
  event.code = host::kReport;
  event.text = text;
  out.push_back(event);
}

void HostModel::message(const Bot& bot, std::uint16_t ident, const std::string& text,
                        std::vector<SentEvent>& out) {
  if (bot.callback == kNoCallback || bot.handle == 0) return;
  SentEvent event;
  event.callback = bot.callback;
  event.handle = bot.handle;
  event.code = host::kPlayerMessage;
  event.slots[host::kMessageTypeSlot] = host::kPrivateMessage;
  event.slots[host::kMessageToSlot] = ident;
  event.text = text;
  out.push_back(event);
}

}  // namespace fuzz
