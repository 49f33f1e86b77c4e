#include <gtest/gtest.h>
#include <malloc.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hostkit/PluginLibrary.h"
#include "testkit/PluginTexts.h"
#include "testkit/RecordingHost.h"

// What only a DLL can get wrong: its own entry point runs nothing at LoadLibrary (the registry is
// in its data) and the plug-in's teardown at FreeLibrary, and the plug-in allocates from msvcrt's
// heap, which the host process shares. A thousand rounds of LoadLibrary, a short game and
// FreeLibrary must answer alike, leave no module behind and leave msvcrt's heap as the first round
// left it.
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

// What a round sends, in RecordingHost's description of an event.
std::vector<std::string> expectedAnswers(std::uint32_t player, std::uint32_t refused) {
  const std::string by = std::to_string(player) + " via 0 ";
  const auto quoted = [](const char* text) { return "\"" + std::string(text) + "\""; };
  return {
      by + "code 0 p0 " + quoted(kConnected) + " p1 0 p2 0 p3 0 p4 0 p5 0",
      by + "code 1 p0 5 p1 0 p2 7 p3 \"*setship 3\" p4 0 p5 0",
      by + "code 1 p0 5 p1 0 p2 7 p3 " + quoted(kAboutText) + " p4 0 p5 0",
      std::to_string(refused) + " via 1 code 0 p0 " + quoted(kOutOfDate) +
          " p1 0 p2 0 p3 0 p4 0 p5 0",
      by + "code 0 p0 " + quoted(kDisconnected) + " p1 0 p2 0 p3 0 p4 0 p5 0",
  };
}

constexpr int kRounds = 1000;

TEST(UnloadCycles, AThousandRoundsAnswerAlikeLeaveNoModuleAndNoHeapBehind) {
  const RecordingWorld world;
  const std::string path = STRELLIX_PLUGIN_PATH;
  const std::string module = path.substr(path.find_last_of("/\\") + 1);  // strellix.dll
  // Bots 3 and 4 swap parts every round: the bot refused in one round connects in the next, which
  // only a fresh session registry allows.
  const std::array<std::vector<std::string>, 2> expected = {expectedAnswers(3, 4),
                                                            expectedAnswers(4, 3)};
  const std::array<std::vector<Incoming>, 2> rounds = {world.round(3, 4), world.round(4, 3)};
  std::size_t heapAfterFirst = 0;
  std::size_t heapAfterSecond = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const std::size_t part = round % 2 == 1 ? 0 : 1;
    clearSent();
    {
      PluginLibrary library;
      ASSERT_TRUE(library.load(path)) << "round " << round << ": " << library.error();
      ASSERT_NE(GetModuleHandleA(module.c_str()), nullptr) << "round " << round;
      for (const Incoming& event : rounds[part]) deliver(library, event);
    }
    if (GetModuleHandleA(module.c_str()) != nullptr) {
      FAIL() << "round " << round << ": the DLL is still loaded after FreeLibrary";
    }
    {  // the answers' strings are gone again before the heap is measured
      std::vector<std::string> answers;
      for (std::size_t i = 0; i < sentCount(); ++i) answers.push_back(describe(sentAt(i)));
      const std::vector<std::string>& wanted = expected[part];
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
