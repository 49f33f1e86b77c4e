#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzWorld.h"
#include "fuzz/HostModel.h"
#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"
#include "hostkit/PluginLibrary.h"
#include "testkit/IgnoredCodes.h"
#include "testkit/LoadedSymbol.h"

// The fuzz target: each input is a sequence of operations on a small host world, read one byte
// at a time: events for a few bots, changes to the host's records, and unloading and reloading the
// library. The input chooses only small indexes and values; the harness builds every record and
// reference itself, so the plug-in is only ever handed what a host could hand it. After every
// event the events that the plug-in sent are compared with the model's, and the first difference
// stops the run. Every input starts from a fresh load of the library and a fresh world.
namespace fuzz {
namespace {

// The input, read from the front; past its end every read gives 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  std::uint32_t u32() { return u16() | static_cast<std::uint32_t>(u16()) << 16; }
  template <typename T, std::size_t N>
  T pick(const std::array<T, N>& choices) {
    return choices[byte() % N];
  }
  // One of the values that matter most, or now and then any value at all.
  std::uint32_t pickOrAny32(const std::array<std::uint32_t, 8>& choices) {
    const std::uint8_t choice = byte();
    return choice < 0xF0 ? choices[choice % 8] : u32();
  }
  std::uint16_t pickOrAny16(const std::array<std::uint16_t, 4>& choices) {
    const std::uint8_t choice = byte();
    return choice < 0xF0 ? choices[choice % 4] : u16();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Bot handles, handle 0 among them (a bot that must never be sent anything).
constexpr std::array<std::uint32_t, 4> kHandles = {1, 2, 0, 0xFFFFFFFF};
constexpr std::array<std::uint32_t, 8> kVersions = {0x60006, 0x6FFFF, 0x60005, 0x5FFFF,
                                                    0x70000, 0,       0x60007, 0x10006};
constexpr std::array<std::uint32_t, 8> kLevels = {0, 1, 11, 12, 13, 255, 0x80000000u, 0xFFFFFFFFu};
constexpr std::array<std::uint16_t, 4> kAllowed = {0, 1, 0xFFFF, 0x8000};
constexpr std::array<std::uint32_t, 8> kKnownCodes = {0, 1, 3, 4, 5, 18, 20, 32};

// ---- What the plug-in sends ----------------------------------------------------------------

std::vector<SentEvent> sent;  // what the plug-in sent during the current event

class Recorder final : public host::EventReceiver {
 public:
  void received(std::size_t callback, const host::OutgoingEvent& event) override {
    sent.push_back(host::keep(callback, event));
  }
};

// The host's callbacks that the input chooses among.
constexpr std::size_t kCallbacks = 3;

void print(const std::vector<SentEvent>& events) {
  for (const SentEvent& e : events) {
    std::fprintf(stderr, "  via callback %d %s\n", e.callback, host::describe(e).c_str());
  }
}

[[noreturn]] void fail(const char* what, const std::vector<SentEvent>& expected) {
  std::fprintf(stderr, "MODEL MISMATCH: %s\nexpected:\n", what);
  print(expected);
  std::fprintf(stderr, "sent:\n");
  print(sent);
  std::abort();
}

// ---- The driver ------------------------------------------------------------------------------

class Driver {
 public:
  Driver() { load(); }

  void run(Input& in) {
    world_.reset();
    reload();
    while (!in.done()) {
      const std::uint8_t op = in.byte() % 14;
      if (op < 8) {
        deliver(readEvent(in, op));
      } else if (op < 13) {
        changeWorld(in, op);
      } else {
        reload();
      }
    }
  }

 private:
  // Loaded once for the whole run: libFuzzer keeps the library's coverage counters by their
  // address, and a library loaded again may land elsewhere. An unload and a new load are done in
  // place by the fuzz build's strellixReload: the library's one teardown (unloadSessions, which
  // dlclose runs too) leaves the constant-initialised registry empty, as it is at load.
  void load() {
    if (!library_.load(STRELLIX_PLUGIN_PATH)) {
      std::fprintf(stderr, "%s\n", library_.error().c_str());
      std::abort();
    }
    reloadInPlace_ =
        reinterpret_cast<void (*)()>(host::loadedSymbol(STRELLIX_PLUGIN_PATH, "strellixReload"));
    if (reloadInPlace_ == nullptr) {
      std::fprintf(stderr, "the library has no strellixReload: not the fuzz build\n");
      std::abort();
    }
  }
  void reload() {
    reloadInPlace_();
    model_.reset();
  }

  static int record(Input& in, std::size_t count) {
    const std::size_t choice = in.byte() % (count + 1);
    return choice == count ? kNoRecord : static_cast<int>(choice);
  }

  ChosenEvent readEvent(Input& in, std::uint8_t op) {
    ChosenEvent event;
    event.handle = in.pick(kHandles);
    event.code = kKnownCodes[op];
    switch (event.code) {
      case host::kConnect: {
        event.version = in.pick(kVersions);
        const std::size_t callback = in.byte() % (kCallbacks + 1);
        event.callback = callback == kCallbacks ? kNoCallback : static_cast<int>(callback);
        event.list = record(in, kLists);
        break;
      }
      case host::kSettings:
        event.block = record(in, kBlocks);
        break;
      case host::kCommand:
        event.player = record(in, kPlayers);
        event.command = record(in, kCommands);
        break;
      case host::kBallUpdate:
        event.ball = record(in, kBalls);
        break;
      case host::kLeave:  // an ignored code instead, now and then
        if (in.byte() % 2 == 0) event.code = in.pick(testcodes::kIgnoredCodes);
        break;
      default:
        break;
    }
    for (std::uint32_t& raw : event.raw) raw = in.byte();
    return event;
  }

  // Slots that carry a reference get the address of the record chosen; the others carry plain
  // values from the input, which the plug-in must keep or ignore, never follow.
  void deliver(const ChosenEvent& in) {
    std::array<std::uintptr_t, host::kEventSlotCount> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = in.raw[i];
    switch (in.code) {
      case host::kConnect:
        slots[0] = in.version;
        slots[1] = in.callback == kNoCallback
                       ? 0
                       : host::refWord(host::callbackFor(static_cast<std::size_t>(in.callback)));
        slots[2] = address(in.list, &HostWorld::list);
        break;
      case host::kSettings:
        slots[0] = address(in.block, &HostWorld::block);
        break;
      case host::kCommand:
        slots[0] = address(in.player, &HostWorld::player);
        slots[1] = address(in.command, &HostWorld::command);
        break;
      case host::kBallUpdate:
        slots[0] = address(in.ball, &HostWorld::ball);
        break;
      default:
        break;
    }
    host::EventRecord event(in.handle, in.code);
    for (std::size_t i = 0; i < slots.size(); ++i) event.setSlot(i, slots[i]);

    sent.clear();
    const std::vector<SentEvent> expected = model_.expect(in);
    library_.talk(event.data());
    if (sent.size() != expected.size()) fail("a different number of events", expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!(sent[i] == expected[i])) fail("an event differs", expected);
    }
  }

  std::uintptr_t address(int index, const void* (HostWorld::*of)(std::size_t) const) const {
    if (index == kNoRecord) return 0;
    return host::refWord((world_.*of)(static_cast<std::size_t>(index)));
  }

  void changeWorld(Input& in, std::uint8_t op) {
    switch (op) {
      case 8: {  // a player: ident from a small range (so carriers match), any level and ship
        const std::size_t player = in.byte() % kPlayers;
        const std::uint8_t choice = in.byte() % 8;
        const auto ident = choice == 7 ? in.u16() : std::uint16_t{choice};
        const std::uint32_t level = in.pickOrAny32(kLevels);
        world_.setPlayer(player, PlayerState{ident, level, in.byte()});
        break;
      }
      case 9: {
        const std::size_t list = in.byte() % kLists;
        std::vector<int> entries(in.byte() % 7);
        for (int& entry : entries) entry = record(in, kPlayers);
        world_.setList(list, entries);
        break;
      }
      case 10: {
        const std::size_t block = in.byte() % kBlocks;
        const std::size_t ship = in.byte() % kShips;
        world_.setBallCarryAllowed(block, ship, in.pickOrAny16(kAllowed));
        break;
      }
      case 11: {  // a carrier by a player's current ident, nobody, or any value
        const std::size_t ball = in.byte() % kBalls;
        const std::uint8_t choice = in.byte() % 8;
        const std::uint16_t carrier = choice < kPlayers    ? world_.state().players[choice].ident
                                      : choice == kPlayers ? host::kNoCarrier
                                                           : in.u16();
        world_.setCarrier(ball, carrier);
        break;
      }
      default: {  // a command word of up to 8 bytes, or none at all
        const std::size_t command = in.byte() % kCommands;
        const std::size_t length = in.byte() % 10;
        std::string word;
        for (std::size_t i = 0; i < length && i < 8; ++i) word += static_cast<char>(in.byte());
        world_.setWord(command, word, length == 9);
        break;
      }
    }
  }

  HostWorld world_;
  HostModel model_{world_.state()};
  Recorder recorder_;
  host::Listening listening_{recorder_};
  host::PluginLibrary library_;
  void (*reloadInPlace_)() = nullptr;
};

Driver* driver = nullptr;

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::driver = new fuzz::Driver();  // kept to the end of the process, as the host keeps its own
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  fuzz::driver->run(input);
  return 0;
}
