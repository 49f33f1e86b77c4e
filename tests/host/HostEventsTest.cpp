#include "host/HostEvents.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/HostRecords.h"

// The host-side layer that every host-side program shares: its callbacks and the reading of an
// outgoing event, driven directly as the plug-in drives them, with event records built as bytes.
namespace host {
namespace {

// An outgoing event as a receiver keeps it: the text copied, "(none)" when there is none.
struct Kept {
  std::size_t callback;
  std::uint32_t handle;
  std::uint32_t code;
  std::vector<std::uintptr_t> slots;
  std::string text;
};

class Keeper final : public EventReceiver {
 public:
  void received(std::size_t callback, const OutgoingEvent& event) override {
    kept.push_back(Kept{callback,
                        event.handle,
                        event.code,
                        {event.slots.begin(), event.slots.end()},
                        event.text == nullptr ? "(none)" : event.text});
  }
  std::vector<Kept> kept;
};

std::uintptr_t word(const void* reference) {
  return reinterpret_cast<std::uintptr_t>(reference);
}

void call(std::size_t callback, EventRecord& event) {
  callbackFor(callback)(*static_cast<::BotEvent*>(event.data()));
}

TEST(HostCallbacks, EachHandsItsEventsToTheListenerUnderItsOwnIndex) {
  Keeper keeper;
  const Listening listening(keeper);
  const std::string text = "from bot ";
  for (std::size_t callback = 0; callback < kCallbackCount; ++callback) {
    EventRecord event(static_cast<std::uint32_t>(100 + callback), kReport, {word(text.c_str())});
    call(callback, event);
  }
  ASSERT_EQ(keeper.kept.size(), kCallbackCount);
  for (std::size_t callback = 0; callback < kCallbackCount; ++callback) {
    SCOPED_TRACE("callback " + std::to_string(callback));
    EXPECT_EQ(keeper.kept[callback].callback, callback);
    EXPECT_EQ(keeper.kept[callback].handle, 100 + callback);
  }
}

TEST(HostCallbacks, DropAnEventWhileNobodyListens) {
  EventRecord event(1, kReport, {word("unheard")});
  for (std::size_t callback = 0; callback < kCallbackCount; ++callback) call(callback, event);
  Keeper keeper;
  {
    const Listening listening(keeper);
    EventRecord heard(2, kReport, {word("heard")});
    call(0, heard);
  }
  call(1, event);  // the listener has gone
  ASSERT_EQ(keeper.kept.size(), 1U);
  EXPECT_EQ(keeper.kept[0].text, "heard");
}

// Handle, code and slots keep all their bits; each code's text is read from its own slot only.
TEST(OutgoingEvents, KeepEveryBitOfHandleCodeAndSlotsAndReadTheTextFromItsSlot) {
  const std::string report = "a Report text longer than fifteen bytes";
  const std::string message = "*setship 3";
  struct Row {
    const char* name;
    std::uint32_t code;
    std::vector<std::uintptr_t> slots;
    const char* text;
  };
  const std::vector<Row> rows = {
      {"report",
       kReport,
       {word(report.c_str()), 1, 2, 3, 4, 5},
       "a Report text longer than fifteen bytes"},
      {"report without text", kReport, {0, 9}, "(none)"},
      {"message", kPlayerMessage, {5, 0, 7, word(message.c_str()), 0, 6}, "*setship 3"},
      {"message without text", kPlayerMessage, {5, word(message.c_str()), 7, 0}, "(none)"},
      // p0 and p3 hold numbers that are no texts: reading either as one would fault.
      {"unknown code", 7, {1, 2, 3, 4, 5, 6}, "(none)"},
      {"code with the top bit", 0x80000001u, {1, 2, 3, 4, 5, 6}, "(none)"},
  };
  Keeper keeper;
  const Listening listening(keeper);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    keeper.kept.clear();
    EventRecord event(0xFFFF0042u, row.code);  // a handle of all 32 bits
    for (std::size_t i = 0; i < row.slots.size(); ++i) event.setSlot(i, row.slots[i]);
    call(3, event);
    ASSERT_EQ(keeper.kept.size(), 1U);
    const Kept& kept = keeper.kept[0];
    EXPECT_EQ(kept.handle, 0xFFFF0042u);
    EXPECT_EQ(kept.code, row.code);
    std::vector<std::uintptr_t> slots = row.slots;
    slots.resize(kEventSlotCount, 0);
    EXPECT_EQ(kept.slots, slots);
    EXPECT_EQ(kept.text, row.text);
  }
}

}  // namespace
}  // namespace host
