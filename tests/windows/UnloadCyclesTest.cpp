#include <gtest/gtest.h>
#include <malloc.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostBytes.h"
#include "host/HostLayout.h"
#include "host/HostRecords.h"
#include "host/PluginLibrary.h"

// What only a DLL can get wrong: the mingw runtime's entry point runs the plug-in's initialisers
// at LoadLibrary and its teardown at FreeLibrary, and the plug-in allocates from msvcrt's heap,
// which the host process shares. A thousand rounds of LoadLibrary, a short game and FreeLibrary
// must answer alike, leave no module behind and leave msvcrt's heap as the first round left it.
namespace host {
namespace {

// Bytes in msvcrt's heap blocks in use: the plug-in's allocations and this program's.
std::size_t heapInUse() {
  _HEAPINFO entry{};
  std::size_t used = 0;
  int status = _HEAPOK;
  while ((status = _heapwalk(&entry)) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  EXPECT_EQ(status, _HEAPEND) << "msvcrt's heap cannot be walked";
  return used;
}

// ---- What the plug-in sends, copied into fixed storage during the callback -------------------

struct Sent {
  int callback;
  std::uint32_t handle;
  std::uint32_t code;
  std::uintptr_t p2;  // a PlayerMessage's addressee
  char text[96];      // Report p0 or PlayerMessage p3, cut to fit
};
std::array<Sent, 16> sentStore;
std::size_t sentCount = 0;

void recordSent(int callback, const void* event) {
  if (sentCount == sentStore.size()) return;  // more than a round sends: shows as a mismatch
  Sent& s = sentStore[sentCount++];
  s.callback = callback;
  s.handle = get32(event, kEventHandleAt);
  s.code = get32(event, kEventCodeAt);
  s.p2 = getWord(event, eventSlotAt(2));
  const auto* text =
      reinterpret_cast<const char*>(getWord(event, eventSlotAt(s.code == kPlayerMessage ? 3 : 0)));
  std::strncpy(s.text, text == nullptr ? "(null)" : text, sizeof s.text - 1);
  s.text[sizeof s.text - 1] = '\0';
}
void HOST_CALL callback0(::BotEvent& event) {
  recordSent(0, &event);
}
void HOST_CALL callback1(::BotEvent& event) {
  recordSent(1, &event);
}

std::string describe(const Sent& s) {
  return std::to_string(s.handle) + " via " + std::to_string(s.callback) + " code " +
         std::to_string(s.code) + " p2 " + std::to_string(s.p2) + " \"" + s.text + "\"";
}

// ---- One round: a bot that connects and plays, another that is refused -----------------------

std::uintptr_t word(const void* reference) {
  return reinterpret_cast<std::uintptr_t>(reference);
}
std::uintptr_t word(EventFn callback) {
  return reinterpret_cast<std::uintptr_t>(callback);
}

void deliver(const PluginLibrary& library, std::uint32_t handle, std::uint32_t code,
             std::uintptr_t p0 = 0, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0) {
  EventRecord event(handle, code, {p0, p1, p2});
  library.talk(event.data());
}

// The carrier (ident 7) flies ship 1, which may not hold the ball; ship 3 may.
class World {
 public:
  World() {
    ships.setBallCarryAllowed(2, 1);
    ball.setCarrier(7);
    players.append(&carrier);
  }

  // `player` connects and plays; `refused` offers a host version too new for the plug-in.
  void play(const PluginLibrary& library, std::uint32_t player, std::uint32_t refused) const {
    deliver(library, player, kConnect, 6U << 16 | 6U, word(&callback0), word(players.address()));
    deliver(library, player, kSettings, word(ships.address()));
    deliver(library, player, kBallUpdate, word(ball.address()));
    deliver(library, player, kCommand, word(carrier.address()), word(about.address()));
    deliver(library, refused, kConnect, 7U << 16, word(&callback1), word(players.address()));
    deliver(library, refused, kCommand, word(carrier.address()), word(about.address()));
    deliver(library, player, kDisconnect);
  }

 private:
  PlayerRecord carrier{7, 0, 0};
  PlayerList players;
  ShipSettings ships;
  BallRecord ball;
  CommandRecord about{"about"};
};

std::vector<std::string> expectedAnswers(std::uint32_t player, std::uint32_t refused) {
  const std::string by = std::to_string(player) + " via 0 ";
  return {
      by + "code 0 p2 0 \"DLL plugin connected.\"",
      by + "code 1 p2 7 \"*setship 3\"",
      by + "code 1 p2 7 \"Strellix by Dorvath (strellix@dorvath.invalid)\"",
      std::to_string(refused) +
          " via 1 code 0 p2 0 \"DLL plugin cannot connect.  This plugin is out of date.\"",
      by + "code 0 p2 0 \"DLL plugin disconnected.\"",
  };
}

constexpr int kRounds = 1000;

TEST(UnloadCycles, AThousandRoundsAnswerAlikeLeaveNoModuleAndNoHeapBehind) {
  const World world;
  const std::string path = STRELLIX_PLUGIN_PATH;
  const std::string module = path.substr(path.find_last_of("/\\") + 1);  // strellix.dll
  // Bots 3 and 4 swap parts every round: the bot refused in one round connects in the next, which
  // only a fresh session registry allows.
  const std::array<std::vector<std::string>, 2> expected = {expectedAnswers(3, 4),
                                                            expectedAnswers(4, 3)};
  std::size_t heapAfterFirst = 0;
  std::size_t heapAfterSecond = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const auto player = static_cast<std::uint32_t>(round % 2 == 1 ? 3 : 4);
    sentCount = 0;
    {
      PluginLibrary library;
      ASSERT_TRUE(library.load(path)) << "round " << round << ": " << library.error();
      ASSERT_NE(GetModuleHandleA(module.c_str()), nullptr) << "round " << round;
      world.play(library, player, 7 - player);
    }
    if (GetModuleHandleA(module.c_str()) != nullptr) {
      FAIL() << "round " << round << ": the DLL is still loaded after FreeLibrary";
    }
    {  // the answers' strings are gone again before the heap is measured
      std::vector<std::string> answers;
      for (std::size_t i = 0; i < sentCount; ++i) answers.push_back(describe(sentStore[i]));
      const std::vector<std::string>& wanted = expected[round % 2 == 1 ? 0 : 1];
      if (answers != wanted) {
        ASSERT_EQ(answers, wanted) << "round " << round;
      }
    }
    if (round == 1) heapAfterFirst = heapInUse();
    if (round == 2) heapAfterSecond = heapInUse();
  }
  const std::size_t heapAfterLast = heapInUse();
  const auto growth =
      static_cast<long long>(heapAfterLast) - static_cast<long long>(heapAfterFirst);
  std::printf(
      "msvcrt heap in use after round 1: %zu bytes, after round 2: %zu, after round %d: %zu"
      " (%lld bytes per round)\n",
      heapAfterFirst, heapAfterSecond, kRounds, heapAfterLast, growth / (kRounds - 1));
  EXPECT_EQ(heapAfterLast, heapAfterFirst) << "msvcrt heap bytes in use grew over the rounds";
}

}  // namespace
}  // namespace host
