#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"
#include "hostkit/PluginLibrary.h"

// What one event costs the host: the plug-in's talk, found by name in the loaded library and called
// through a pointer as the host calls it, with records built as bytes. Each benchmark reports the
// time per event and `allocs`, the heap allocations per event; BM_Floor is the same call into an
// empty function, the cost of the call alone.
namespace bench {
namespace {

constexpr std::size_t kPlayers = 64;
constexpr std::uint16_t kAllowedCarrier = kPlayers - 1;  // flies a ship that may hold the ball
constexpr std::uint16_t kBarredCarrier = kPlayers;       // flies ship 1, which may not

std::size_t callbackCalls = 0;
void HOST_CALL countCallback(::BotEvent& /*event*/) {
  ++callbackCalls;
}

// One incoming event record (the kit's, slots not given 0), kept at one address and sent as often
// as needed.
class Event {
 public:
  Event(std::uint32_t handle, std::uint32_t code, std::initializer_list<const void*> slots = {})
      : record_(handle, code) {
    std::size_t slot = 0;
    for (const void* value : slots) record_.setSlot(slot++, host::refWord(value));
  }
  void* data() { return record_.data(); }
  void setWord(std::size_t slot, std::uintptr_t value) { record_.setSlot(slot, value); }

 private:
  host::EventRecord record_;
};

// A host with one library loaded and bots 1 to `bots` connected (version 6.6), each with the
// host's ship settings: ship 1 may not hold the ball, ships 2 to 8 may. The player list holds 64
// players, idents 1 to 64; all fly ship 2 but the last, who flies ship 1.
class BenchHost {
 public:
  BenchHost(const char* path, std::uint32_t bots) {
    for (std::uint16_t ident = 1; ident <= kPlayers; ++ident) {
      const std::uint8_t ship = ident == kBarredCarrier ? 0 : 1;
      players_.push_back(std::make_unique<host::PlayerRecord>(ident, 0, ship));
      list_.append(players_.back()->address());
    }
    for (std::size_t ship = 1; ship < host::kShipCount; ++ship) ships_.setBallCarryAllowed(ship, 1);
    if (!library_.load(path)) return;
    for (std::uint32_t handle = 1; handle <= bots; ++handle) {
      Event connect(handle, host::kConnect, {nullptr, nullptr, list_.address()});
      connect.setWord(0, host::versionWord(6, 6));
      connect.setWord(1, host::refWord(&countCallback));
      send(connect);
      Event settings(handle, host::kSettings, {ships_.address()});
      send(settings);
    }
  }

  bool loaded() const { return library_.loaded(); }
  const std::string& error() const { return library_.error(); }
  void send(Event& event) const { library_.talk(event.data()); }
  const host::PlayerRecord& player(std::uint16_t ident) const { return *players_[ident - 1]; }
  const host::ShipSettings& ships() const { return ships_; }

 private:
  std::vector<std::unique_ptr<host::PlayerRecord>> players_;
  host::PlayerList list_;
  host::ShipSettings ships_;
  host::PluginLibrary library_;
};

// Sends `event` once per iteration and reports allocations per event. Fails the benchmark when an
// event does not send the host exactly `answers` events, so a figure always measures the path that
// its name says.
void measure(benchmark::State& state, const BenchHost& host, Event& event, std::size_t answers) {
  if (!host.loaded()) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  const std::size_t callsBefore = callbackCalls;
  const std::size_t allocationsBefore = allocations();
  for (auto iteration : state) {
    static_cast<void>(iteration);
    host.send(event);
  }
  const auto events = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(allocations() - allocationsBefore) / events;
  if (callbackCalls - callsBefore != answers * state.iterations()) {
    state.SkipWithError("the event did not send the expected answers");
  }
}

void BM_Floor(benchmark::State& state) {
  const BenchHost host(STRELLIX_FLOOR_PATH, 0);
  Event event(1, 2);
  measure(state, host, event, 0);
}

// Code 2 is ignored; the event's bot is the last of `bots`, so the registry is walked to its end.
void BM_IgnoredEvent(benchmark::State& state) {
  const auto bots = static_cast<std::uint32_t>(state.range(0));
  const BenchHost host(STRELLIX_PLUGIN_PATH, bots);
  Event event(bots, 2);
  measure(state, host, event, 0);
}

void BM_Settings(benchmark::State& state) {
  const BenchHost host(STRELLIX_PLUGIN_PATH, 1);
  Event event(1, host::kSettings, {host.ships().address()});
  measure(state, host, event, 0);
}

// The ball held in a ship that may hold it: the whole list is walked, nothing is sent.
void BM_BallUpdateNoMessage(benchmark::State& state) {
  const BenchHost host(STRELLIX_PLUGIN_PATH, 1);
  host::BallRecord ball;
  ball.setCarrier(kAllowedCarrier);
  Event event(1, host::kBallUpdate, {ball.address()});
  measure(state, host, event, 0);
}

// The heap allocations that one "*setship N" message may cost: the command text, then the text
// with its number (docs/performance.md). More fails the benchmark, and so bench.smoke.
constexpr double kSetShipAllocationBudget = 2;

// The ball held in ship 1: the carrier is sent "*setship 2".
void BM_BallUpdateSetShip(benchmark::State& state) {
  const BenchHost host(STRELLIX_PLUGIN_PATH, 1);
  host::BallRecord ball;
  ball.setCarrier(kBarredCarrier);
  Event event(1, host::kBallUpdate, {ball.address()});
  measure(state, host, event, 1);
  const double allocations = state.counters["allocs"];
  // The command text is built on the heap: no allocation seen means the count misses the library.
  if (allocations == 0) {
    state.SkipWithError("allocations made in the library are not counted");
  } else if (allocations > kSetShipAllocationBudget) {
    state.SkipWithError("a *setship message costs more than its budget of 2 allocations");
  }
}

void BM_About(benchmark::State& state) {
  const BenchHost host(STRELLIX_PLUGIN_PATH, 1);
  const host::CommandRecord about("about");
  Event event(1, host::kCommand, {host.player(1).address(), about.address()});
  measure(state, host, event, 1);
}

BENCHMARK(BM_Floor);
BENCHMARK(BM_IgnoredEvent)->ArgName("bots")->Arg(1)->Arg(64);
BENCHMARK(BM_Settings);
BENCHMARK(BM_BallUpdateNoMessage);
BENCHMARK(BM_BallUpdateSetShip);
BENCHMARK(BM_About);

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
