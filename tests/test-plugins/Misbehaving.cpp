// A test-only plug-in, never shipped or installed, that does on demand each wrong thing that the
// stand-in host looks out for, so that each of the host's checks is seen to fire in a golden test.
// It keeps the callback of every connected bot and answers a Command by its word:
//   other-callback    a Report of this bot, sent through the callback of another connected bot
//   report-slots      a Report with 1 to 5 in p1 to p5
//   report-null       a Report without a text (p0 empty)
//   report-text-null  a Report whose text is "null"
//   message-slots     a PlayerMessage to the asker with p0 4 (not 5), p1 1, p4 4 and p5 5
//   message-null      a PlayerMessage to the asker without a text
//   unknown-code      an event of code 7, which the host does not know, with p0 1 and p5 6
//   nobody            a PlayerMessage to ident 555, which no player has
//   tell TEXT         a PlayerMessage of TEXT to the asker, such as "tell *setship 9"
//   ship              the Report "ship N": the ship (1 to 8) of the asker, read from its record
// and any other word with the Report "asked <word>", as a correct plug-in would answer. An Enter or
// a PlayerGone to a connected bot is answered with the Report "enter P0 P1" or "playergone P0", the
// numbers that the event carried.
// It reads host records at the binding positions, as the plug-in does, and nothing else.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "hostkit/HostBytes.h"
#include "hostkit/HostLayout.h"

namespace {

using host::kRef;

struct Bot {
  std::uint32_t handle = 0;
  host::EventFn callback = nullptr;
};
constexpr std::size_t kMaxBots = 8;
Bot bots[kMaxBots];  // the first botCount entries are connected bots
std::size_t botCount = 0;

Bot* find(std::uint32_t handle) {
  for (std::size_t i = 0; i < botCount; ++i) {
    if (bots[i].handle == handle) return &bots[i];
  }
  return nullptr;
}

// The callback of a connected bot other than `handle`'s, or null.
host::EventFn otherCallback(std::uint32_t handle) {
  for (std::size_t i = 0; i < botCount; ++i) {
    if (bots[i].handle != handle && bots[i].callback != nullptr) return bots[i].callback;
  }
  return nullptr;
}

struct Outgoing {
  std::uint32_t code = host::kReport;
  std::uintptr_t slots[host::kEventSlotCount] = {};
};

void send(host::EventFn callback, std::uint32_t handle, const Outgoing& out) {
  if (callback == nullptr) return;
  alignas(std::uintptr_t) unsigned char event[host::kEventSize] = {};
  host::put32(event, host::kEventHandleAt, handle);
  host::put32(event, host::kEventCodeAt, out.code);
  for (std::size_t i = 0; i < host::kEventSlotCount; ++i) {
    host::putWord(event, host::eventSlotAt(i), out.slots[i]);
  }
  callback(*reinterpret_cast<::BotEvent*>(event));
}

void answer(const Bot& bot, const void* player, const char* word) {
  const std::uint16_t ident = host::get16(player, host::kPlayerIdentAt);
  static std::string asked;  // lives until the next answer, past the callback's return
  Outgoing out;
  host::EventFn callback = bot.callback;
  if (std::strcmp(word, "other-callback") == 0) {
    out.slots[0] = host::refWord("sent through another bot's callback");
    callback = otherCallback(bot.handle);
  } else if (std::strcmp(word, "report-slots") == 0) {
    out.slots[0] = host::refWord("extra slots");
    for (std::size_t i = 1; i < host::kEventSlotCount; ++i) out.slots[i] = i;
  } else if (std::strcmp(word, "report-null") == 0) {
    out.slots[0] = 0;
  } else if (std::strcmp(word, "report-text-null") == 0) {
    out.slots[0] = host::refWord("null");
  } else if (std::strcmp(word, "message-slots") == 0 || std::strcmp(word, "message-null") == 0) {
    const bool slots = word[8] == 's';
    out.code = host::kPlayerMessage;
    out.slots[0] = slots ? 4 : 5;
    out.slots[1] = slots ? 1 : 0;
    out.slots[2] = ident;
    out.slots[3] = slots ? host::refWord("odd slots") : 0;
    out.slots[4] = slots ? 4 : 0;
    out.slots[5] = slots ? 5 : 0;
  } else if (std::strcmp(word, "unknown-code") == 0) {
    out.code = 7;
    out.slots[0] = 1;
    out.slots[5] = 6;
  } else if (std::strcmp(word, "nobody") == 0) {
    out.code = host::kPlayerMessage;
    out.slots[0] = 5;
    out.slots[2] = 555;
    out.slots[3] = host::refWord("is anybody there?");
  } else if (std::strncmp(word, "tell ", 5) == 0) {
    out.code = host::kPlayerMessage;
    out.slots[0] = 5;
    out.slots[2] = ident;
    out.slots[3] =
        host::refWord(word + 5);  // in the host's command record until the Command returns
  } else if (std::strcmp(word, "ship") == 0) {
    const unsigned ship = static_cast<const unsigned char*>(player)[host::kPlayerShipAt] + 1U;
    asked = "ship " + std::to_string(ship);
    out.slots[0] = host::refWord(asked.c_str());
  } else {
    asked = std::string("asked ") + word;
    out.slots[0] = host::refWord(asked.c_str());
  }
  send(callback, bot.handle, out);
}

}  // namespace

__attribute__((visibility("default"))) void HOST_CALL talk(::BotEvent& event);

void HOST_CALL talk(::BotEvent& event) {
  const void* bytes = &event;
  const std::uint32_t handle = host::get32(bytes, host::kEventHandleAt);
  const std::uint32_t code = host::get32(bytes, host::kEventCodeAt);
  const std::uintptr_t p0 = host::getWord(bytes, host::eventSlotAt(0));
  const std::uintptr_t p1 = host::getWord(bytes, host::eventSlotAt(1));
  Bot* bot = find(handle);
  if (code == host::kConnect) {
    if (bot == nullptr && botCount < kMaxBots) bot = &bots[botCount++];
    if (bot == nullptr) return;
    bot->handle = handle;
    bot->callback = reinterpret_cast<host::EventFn>(p1);
    Outgoing out;
    out.slots[0] = host::refWord("misbehaving plug-in connected");
    send(bot->callback, handle, out);
  } else if ((code == host::kEnter || code == host::kPlayerGone) && bot != nullptr) {
    static std::string echo;  // lives until the next echo, past the callback's return
    echo = code == host::kEnter ? "enter " + std::to_string(p0) + " " + std::to_string(p1)
                                : "playergone " + std::to_string(p0);
    Outgoing out;
    out.slots[0] = host::refWord(echo.c_str());
    send(bot->callback, handle, out);
  } else if (code == host::kCommand && bot != nullptr && p0 != 0 && p1 != 0) {
    const void* player = reinterpret_cast<const void*>(p0);
    const char* word = host::getText(reinterpret_cast<const void*>(p1), host::kCommandWordAt);
    if (word != nullptr) answer(*bot, player, word);
  }
}
