#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hostkit/HostLayout.h"
#include "hostkit/PluginLibrary.h"
#include "testkit/LoadedSymbol.h"
#include "testkit/RecordingHost.h"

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
// itself (RecordingHost: the world is built beforehand, sent events are copied into fixed storage),
// so the bytes in use must come back exactly to where they were.
//
// Under AddressSanitizer the bytes in use cannot be read this way: the sanitizer's allocator takes
// the place of glibc's, and mallinfo2 reads 0 throughout. There LeakSanitizer looks for memory that
// nothing refers to any more instead: what the library failed to free is unreachable once it is
// unloaded.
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
  clearSent();
  const std::size_t heapBefore = heapInUse();
  {
    PluginLibrary library;
    run.loaded = library.load(path);
    if (!run.loaded) return run;
    auto refuseAllocation =
        reinterpret_cast<void (*)(std::uint64_t)>(loadedSymbol(path, "strellixRefuseAllocation"));
    const auto countRequests =
        reinterpret_cast<RequestCounter>(loadedSymbol(path, "strellixAllocationRequests"));
    setRequestCounter(countRequests);
    if (refuseAllocation != nullptr) refuseAllocation(refuse);
    for (std::size_t i = 0; i < events.size() && i < before.size(); ++i) {
      before[i] = countRequests == nullptr ? 0 : countRequests();
      setCurrentEvent(i);
      if (i != skip) deliver(library, events[i]);
    }
    run.requests = countRequests == nullptr ? 0 : countRequests();
    setRequestCounter(nullptr);
  }
  run.heapGrowth = static_cast<std::ptrdiff_t>(heapInUse() - heapBefore);
  run.leaked = check == HeapCheck::Leaks && leaked();
  run.sent = sentSoFar();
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

// What the library asks for: a new session costs two allocations (the session, then its registry
// node) before its first event is handled; every other allocation belongs to a text.
enum class Allocation : std::uint8_t { kSession, kRegistryNode, kText };
constexpr const char* kAllocationNames[] = {"a session", "a registry node", "a text"};

Allocation kindOf(const Replay& reference, std::uint64_t n, const std::vector<Incoming>& events) {
  const std::size_t event = eventOfRequest(reference, n);
  bool newHandle = true;
  for (std::size_t i = 0; i < event; ++i) {
    newHandle = newHandle && events[i].handle != events[event].handle;
  }
  if (newHandle && n == reference.requestsBefore[event] + 1) return Allocation::kSession;
  if (newHandle && n == reference.requestsBefore[event] + 2) return Allocation::kRegistryNode;
  return Allocation::kText;
}

// What a run in which allocation n fails must send, worked out from runs where nothing fails.
// Losing a session or its registry node drops that event alone, as if the host had never sent it.
// Losing a text loses the one message that carries that text, which is the event's first message
// sent at or after the request, and nothing else.
std::vector<std::string> expectedWithout(const Replay& reference, std::uint64_t n,
                                         const std::vector<Incoming>& events,
                                         const std::string& path) {
  const std::size_t event = eventOfRequest(reference, n);
  if (kindOf(reference, n, events) != Allocation::kText) {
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

// The sweep's expectations come from the fault build's own run without failures, so that run must
// answer exactly as the shipped library does; and the sweep must reach every kind of allocation
// and see its loss, or a build that refuses nothing of some kind would pass unseen.
TEST(Heap, EveryAllocationThatFailsLosesOnlyWhatNeededItAndLeaksNothing) {
  const RecordingWorld world;
  const std::vector<Incoming> events = world.scenario();
  const std::string path = STRELLIX_FAULT_INJECTION_PATH;
  warmUp(path, events);

  const Replay reference = play(path, events);
  ASSERT_TRUE(reference.loaded);
  ASSERT_GT(reference.requests, 0u);
  ASSERT_EQ(reference.heapGrowth, 0) << "the run without failures leaks";
  ASSERT_FALSE(reference.leaked) << "the run without failures leaks";
  ASSERT_LT(reference.sent.size(), kMostSent);
  const Replay shipped = play(STRELLIX_PLUGIN_PATH, events);
  ASSERT_TRUE(shipped.loaded);
  ASSERT_GE(shipped.sent.size(), 8u) << "the bots were driven";
  ASSERT_EQ(described(reference.sent), described(shipped.sent))
      << "the fault build without failures answers otherwise than the shipped library";

  std::array<int, 3> refusedWithLoss{};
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
    const std::vector<std::string> answers = described(run.sent);
    EXPECT_EQ(answers, expectedWithout(reference, n, events, path));
    if (answers != described(reference.sent)) {
      ++refusedWithLoss[static_cast<std::size_t>(kindOf(reference, n, events))];
    }
  }
  EXPECT_EQ(n - 1, reference.requests) << "every allocation of the scenario was refused once";
  for (std::size_t kind = 0; kind < refusedWithLoss.size(); ++kind) {
    EXPECT_GT(refusedWithLoss[kind], 0)
        << "the sweep never refused " << kAllocationNames[kind] << " and saw what it lost";
  }
  std::printf("allocation sites swept: %llu (sessions %d, registry nodes %d, texts %d lost)\n",
              static_cast<unsigned long long>(n - 1), refusedWithLoss[0], refusedWithLoss[1],
              refusedWithLoss[2]);
}

TEST(Heap, AThousandLoadDriveUnloadRoundsEndWhereTheyStarted) {
  const RecordingWorld world;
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
