#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostLayout.h"
#include "host/HostRecords.h"
#include "host/PluginLibrary.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRELLIX_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define STRELLIX_TEST_UNDER_ASAN 1
#endif

#if defined(STRELLIX_TEST_UNDER_ASAN)
#include <sanitizer/lsan_interface.h>
#else
#include <malloc.h>
#endif

// The plug-in's heap under stress: every allocation it makes refused in turn, and a thousand
// load-drive-unload rounds. Between "before load" and "after unload" this host allocates nothing
// itself (the world is built beforehand, sent events are copied into fixed storage), so the bytes
// in use must come back exactly to where they were.
//
// Under AddressSanitizer the bytes in use are not comparable across loads: its runtime registers
// an exit handler of its own for each one that a library registers, and glibc keeps those in the
// process (a 1040-byte block per 32 of them). There LeakSanitizer looks for memory that nothing
// refers to any more instead: what the library failed to free is unreachable once it is unloaded.
namespace host {
namespace {

#if defined(STRELLIX_TEST_UNDER_ASAN)
std::size_t heapInUse() {
  return 0;
}
bool leaked() {
  return __lsan_do_recoverable_leak_check() != 0;
}
#else
std::size_t heapInUse() {
  return mallinfo2().uordblks;
}
bool leaked() {
  return false;  // the bytes in use show it
}
#endif

// ---- What the plug-in sends, copied into fixed storage during the callback -------------------

struct Sent {
  int callback;
  std::uint32_t handle;
  std::uint32_t code;
  std::uintptr_t slots[kEventSlotCount];
  char text[96];                 // Report p0 or PlayerMessage p3, cut to fit
  std::uint64_t requestsAtSend;  // the library's allocation requests so far (fault build only)
  std::size_t event;             // index of the incoming event that caused it
};

constexpr std::size_t kMostSent = 64;
std::array<Sent, kMostSent> sentStore;
std::size_t sentCount = 0;
using RequestCounter = std::uint64_t (*)();
RequestCounter countRequests = nullptr;  // set while the fault build is loaded
std::size_t currentEvent = 0;

void recordSent(int callback, const void* event) {
  if (sentCount == kMostSent) return;  // more than any scenario here sends: shows as a mismatch
  Sent& s = sentStore[sentCount++];
  s.callback = callback;
  s.handle = get32(event, kEventHandleAt);
  s.code = get32(event, kEventCodeAt);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) s.slots[i] = getWord(event, eventSlotAt(i));
  const auto* text = reinterpret_cast<const char*>(s.slots[s.code == kPlayerMessage ? 3 : 0]);
  std::strncpy(s.text, text == nullptr ? "(null)" : text, sizeof s.text - 1);
  s.text[sizeof s.text - 1] = '\0';
  s.requestsAtSend = countRequests == nullptr ? 0 : countRequests();
  s.event = currentEvent;
}
void HOST_CALL callback0(::BotEvent& event) {
  recordSent(0, &event);
}
void HOST_CALL callback1(::BotEvent& event) {
  recordSent(1, &event);
}

std::string describe(const Sent& s) {
  std::string line = std::to_string(s.handle) + " via " + std::to_string(s.callback) + " code " +
                     std::to_string(s.code);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    const bool textSlot = i == (s.code == kPlayerMessage ? 3u : 0u);
    line += " p" + std::to_string(i) + " " + (textSlot ? s.text : std::to_string(s.slots[i]));
  }
  return line;
}

// ---- The host's world and a scenario over it ---------------------------------------------------

struct Incoming {
  std::uint32_t handle;
  std::uint32_t code;
  std::array<std::uintptr_t, kEventSlotCount> slots;
};

std::uintptr_t word(const void* reference) {
  return reinterpret_cast<std::uintptr_t>(reference);
}
std::uintptr_t word(EventFn callback) {
  return reinterpret_cast<std::uintptr_t>(callback);
}
constexpr std::uintptr_t version(std::uint32_t major, std::uint32_t minor) {
  return major << 16 | minor;
}

// Three players, two of them with the carrier's ident; ships 0 and 1 may not carry the ball, ship
// 2 may, so a carrier in ship 0 or 1 is told "*setship 3".
class World {
 public:
  World() {
    ships.setBallCarryAllowed(2, 1);
    ball.setCarrier(7);
    firstList.append(&inShip0);
    firstList.append(&inShip2);
    firstList.append(&inShip1);
    secondList.append(&inShip2);
    secondList.append(&inShip0);
  }

  // Five bots: 1 and 2 accepted (with their own callbacks), 3 refused, 0 and 4 (which never
  // connects) never sent anything.
  // Every bot gets events again after the others have been made, so an allocation that fails late
  // shows whether the earlier sessions are intact.
  std::vector<Incoming> scenario() const {
    const std::uintptr_t cb0 = word(&callback0);
    const std::uintptr_t cb1 = word(&callback1);
    return {
        {1, kConnect, {version(6, 6), cb0, word(firstList.address())}},
        {1, kSettings, {word(ships.address())}},
        {1, kBallUpdate, {word(ball.address())}},
        {2, kBallUpdate, {word(ball.address())}},  // a session made by a BallUpdate
        {2, kConnect, {version(6, 6), cb1, word(secondList.address())}},
        {2, kSettings, {word(ships.address())}},
        {3, kConnect, {version(7, 0), cb0, word(firstList.address())}},
        {0, kConnect, {version(6, 6), cb0, word(firstList.address())}},
        {0, kSettings, {word(ships.address())}},
        {0, kBallUpdate, {word(ball.address())}},  // texts built, nothing sent
        {1, kCommand, {word(inShip0.address()), word(about.address())}},
        {1, kEnter, {5, 6}},
        {1, kPlayerGone, {7}},
        {1, kLeave, {}},
        {1, kDisconnect, {}},
        {2, kBallUpdate, {word(ball.address())}},
        {3, kCommand, {word(inShip0.address()), word(about.address())}},
        {1, kBallUpdate, {word(ball.address())}},
        {2, kCommand, {word(inShip2.address()), word(about.address())}},
        {4, kCommand, {word(inShip2.address()), word(about.address())}},  // no callback
        {1, 99, {}},
        {2, kBallUpdate, {word(ball.address())}},
    };
  }

 private:
  PlayerRecord inShip0{7, 0, 0};
  PlayerRecord inShip1{7, 12, 1};
  PlayerRecord inShip2{8, 3, 2};
  PlayerList firstList;
  PlayerList secondList;
  ShipSettings ships;
  BallRecord ball;
  CommandRecord about{"about"};
};

void deliver(const PluginLibrary& library, const Incoming& in) {
  EventRecord event(in.handle, in.code);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) event.setSlot(i, in.slots[i]);
  library.talk(event.data());
}

// ---- One load, one scenario, one unload ------------------------------------------------------

struct Replay {
  bool loaded = false;
  std::vector<Sent> sent;
  std::vector<std::uint64_t> requestsBefore;  // per incoming event (fault build only)
  std::uint64_t requests = 0;                 // in the whole run (fault build only)
  std::ptrdiff_t heapGrowth = 0;              // bytes in use after unload minus before load
  bool leaked = false;                        // unreachable memory after unload
};

constexpr std::uint64_t kRefuseNone = 0;
constexpr std::size_t kSkipNone = SIZE_MAX;

// Leaks: also look for unreachable memory after the unload (under AddressSanitizer; slow).
enum class HeapCheck : std::uint8_t { BytesOnly, Leaks };

// Plays `events` (all but the one at `skip`) into a fresh load of the library at `path`. With the
// fault build, the `refuse`-th allocation fails.
Replay play(const std::string& path, const std::vector<Incoming>& events,
            std::uint64_t refuse = kRefuseNone, std::size_t skip = kSkipNone,
            HeapCheck check = HeapCheck::Leaks) {
  Replay run;
  std::array<std::uint64_t, 64> before{};
  sentCount = 0;
  const std::size_t heapBefore = heapInUse();
  {
    PluginLibrary library;
    run.loaded = library.load(path);
    if (!run.loaded) return run;
    auto refuseAllocation =
        reinterpret_cast<void (*)(std::uint64_t)>(library.symbol("strellixRefuseAllocation"));
    countRequests = reinterpret_cast<RequestCounter>(library.symbol("strellixAllocationRequests"));
    if (refuseAllocation != nullptr) refuseAllocation(refuse);
    for (std::size_t i = 0; i < events.size() && i < before.size(); ++i) {
      before[i] = countRequests == nullptr ? 0 : countRequests();
      currentEvent = i;
      if (i != skip) deliver(library, events[i]);
    }
    run.requests = countRequests == nullptr ? 0 : countRequests();
    countRequests = nullptr;
  }
  run.heapGrowth = static_cast<std::ptrdiff_t>(heapInUse() - heapBefore);
  run.leaked = check == HeapCheck::Leaks && leaked();
  run.sent.assign(sentStore.begin(), sentStore.begin() + static_cast<std::ptrdiff_t>(sentCount));
  run.requestsBefore.assign(before.begin(),
                            before.begin() + static_cast<std::ptrdiff_t>(events.size()));
  return run;
}

// The C library's loader keeps a little bookkeeping of its own after unloading a library with
// initialisers and finalisers, growing over the first few loads (glibc: up to a few hundred bytes
// over five loads) and then no more. Bytes in use are compared only after these rounds.
constexpr int kWarmUpRounds = 10;
void warmUp(const std::string& path, const std::vector<Incoming>& events) {
  for (int round = 0; round < kWarmUpRounds; ++round) play(path, events);
}

std::vector<std::string> described(const std::vector<Sent>& sent) {
  std::vector<std::string> lines;
  lines.reserve(sent.size());
  for (const Sent& s : sent) lines.push_back(describe(s));
  return lines;
}

// The event during which allocation n (counted from 1) was asked for in `reference`.
std::size_t eventOfRequest(const Replay& reference, std::uint64_t n) {
  std::size_t event = 0;
  while (event + 1 < reference.requestsBefore.size() && reference.requestsBefore[event + 1] < n) {
    ++event;
  }
  return event;
}

// What a run in which allocation n fails must send, worked out from runs where nothing fails.
// A new session costs two allocations (the session, then its registry node) before its first
// event is handled: losing either drops that event alone, as if the host had never sent it. Every
// other allocation belongs to a text: losing it loses the one message that carries that text,
// which is the event's first message sent at or after the request, and nothing else.
std::vector<std::string> expectedWithout(const Replay& reference, std::uint64_t n,
                                         const std::vector<Incoming>& events,
                                         const std::string& path) {
  const std::size_t event = eventOfRequest(reference, n);
  bool newHandle = true;
  for (std::size_t i = 0; i < event; ++i) {
    newHandle = newHandle && events[i].handle != events[event].handle;
  }
  if (newHandle && n <= reference.requestsBefore[event] + 2) {
    return described(play(path, events, kRefuseNone, event).sent);
  }
  std::vector<Sent> kept = reference.sent;
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->event == event && it->requestsAtSend >= n) {
      kept.erase(it);
      break;
    }
  }
  return described(kept);
}

TEST(Heap, EveryAllocationThatFailsLosesOnlyWhatNeededItAndLeaksNothing) {
  const World world;
  const std::vector<Incoming> events = world.scenario();
  const std::string path = STRELLIX_FAULT_INJECTION_PATH;
  warmUp(path, events);

  const Replay reference = play(path, events);
  ASSERT_TRUE(reference.loaded);
  ASSERT_GT(reference.requests, 0u);
  ASSERT_EQ(reference.heapGrowth, 0) << "the run without failures leaks";
  ASSERT_FALSE(reference.leaked) << "the run without failures leaks";
  ASSERT_LT(reference.sent.size(), kMostSent);

  std::uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE(::testing::Message() << "allocation " << n << " refused");
    const Replay run = play(path, events, n);
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.heapGrowth, 0) << "bytes still in use after unloading";
    EXPECT_FALSE(run.leaked) << "memory left unreachable after unloading";
    if (run.requests < n) {  // nothing was refused: the sweep is complete
      EXPECT_EQ(described(run.sent), described(reference.sent));
      break;
    }
    EXPECT_EQ(described(run.sent), expectedWithout(reference, n, events, path));
  }
  EXPECT_EQ(n - 1, reference.requests) << "every allocation of the scenario was refused once";
  std::printf("allocation sites swept: %llu\n", static_cast<unsigned long long>(n - 1));
}

TEST(Heap, AThousandLoadDriveUnloadRoundsEndWhereTheyStarted) {
  const World world;
  const std::vector<Incoming> events = world.scenario();
  const std::string path = STRELLIX_PLUGIN_PATH;
  warmUp(path, events);
  const Replay first = play(path, events);
  ASSERT_TRUE(first.loaded);
  ASSERT_GE(first.sent.size(), 8u) << "the bots were driven";
  const std::vector<std::string> expected = described(first.sent);

  const std::size_t start = heapInUse();
  for (int round = kWarmUpRounds + 2; round <= 1000; ++round) {
    const Replay run = play(path, events, kRefuseNone, kSkipNone, HeapCheck::BytesOnly);
    if (run.heapGrowth != 0 || described(run.sent) != expected) {
      ADD_FAILURE() << "round " << round << ": " << run.heapGrowth << " bytes more in use, or "
                    << "different answers from a fresh load";
      break;
    }
  }
  EXPECT_EQ(heapInUse(), start) << "bytes in use after 1,000 rounds";
  EXPECT_FALSE(leaked()) << "memory left unreachable after 1,000 rounds";
}

}  // namespace
}  // namespace host
