#include "hostkit/HostEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/HostRecords.h"
#include "testkit/SentEvent.h"

// The host-side layer that every host-side program shares: its callbacks and the reading of an
// outgoing event, driven directly as the plug-in drives them, with event records built as bytes.
namespace host {
namespace {

class Keeper final : public EventReceiver {
 public:
  void received(std::size_t callback, const OutgoingEvent& event) override {
    kept.push_back(keep(callback, event));
  }
  std::vector<SentEvent> kept;
};

// An event record with `slots` given from p0, the rest 0.
struct Event {
  Event(std::uint32_t handle, std::uint32_t code, const std::vector<std::uintptr_t>& slots = {})
      : record(handle, code) {
    for (std::size_t i = 0; i < slots.size(); ++i) record.setSlot(i, slots[i]);
  }
  EventRecord record;
};

void call(std::size_t callback, Event& event) {
  callbackFor(callback)(*static_cast<::BotEvent*>(event.record.data()));
}

TEST(HostCallbacks, EachHandsItsEventsToTheListenerUnderItsOwnIndex) {
  Keeper keeper;
  const Listening listening(keeper);
  const std::string text = "from bot ";
  for (std::size_t callback = 0; callback < kCallbackCount; ++callback) {
    Event event(static_cast<std::uint32_t>(100 + callback), kReport, {refWord(text.c_str())});
    call(callback, event);
  }
  ASSERT_EQ(keeper.kept.size(), kCallbackCount);
  for (std::size_t callback = 0; callback < kCallbackCount; ++callback) {
    SCOPED_TRACE("callback " + std::to_string(callback));
    EXPECT_EQ(keeper.kept[callback].callback, static_cast<int>(callback));
    EXPECT_EQ(keeper.kept[callback].handle, 100 + callback);
  }
}

TEST(HostCallbacks, DropAnEventWhileNobodyListens) {
  Event event(1, kReport, {refWord("unheard")});
  for (std::size_t callback = 0; callback < kCallbackCount; ++callback) call(callback, event);
  Keeper keeper;
  {
    const Listening listening(keeper);
    Event heard(2, kReport, {refWord("heard")});
    call(0, heard);
  }
  call(1, event);  // the listener has gone
  ASSERT_EQ(keeper.kept.size(), 1U);
  EXPECT_EQ(keeper.kept[0].text, "heard");
}

// A second receiver would leave one of the two without its events, unseen: the host stops instead,
// in every build (an assert would be compiled out of all but the coverage build).
TEST(HostCallbacksDeathTest, StopTheProgramAtASecondReceiver) {
  Keeper first;
  Keeper second;
  const Listening listening(first);
  EXPECT_DEATH(Listening again(second), "a second receiver while one listens");
}

// Handle, code and slots keep all their bits; each code's text is read from its own slot only (a
// test host keeps that slot as 0 and the text instead).
TEST(OutgoingEvents, KeepEveryBitOfHandleCodeAndSlotsAndReadTheTextFromItsSlot) {
  const std::string report = "a Report text longer than fifteen bytes";
  const std::string message = "*setship 3";
  struct Row {
    const char* name;
    std::uint32_t code;
    std::vector<std::uintptr_t> slots;
    const char* text;  // null: none
  };
  const std::vector<Row> rows = {
      {"report",
       kReport,
       {refWord(report.c_str()), 1, 2, 3, 4, 5},
       "a Report text longer than fifteen bytes"},
      {"report without text", kReport, {0, 9}, nullptr},
      {"message", kPlayerMessage, {5, 0, 7, refWord(message.c_str()), 0, 6}, "*setship 3"},
      {"message without text", kPlayerMessage, {5, refWord(message.c_str()), 7, 0}, nullptr},
      // p0 and p3 hold numbers that are no texts: reading either as one would fault.
      {"unknown code", 7, {1, 2, 3, 4, 5, 6}, nullptr},
      {"code with the top bit", 0x80000001u, {1, 2, 3, 4, 5, 6}, nullptr},
  };
  Keeper keeper;
  const Listening listening(keeper);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    keeper.kept.clear();
    Event event(0xFFFF0042u, row.code, row.slots);  // a handle of all 32 bits
    call(3, event);
    ASSERT_EQ(keeper.kept.size(), 1U);
    const SentEvent& kept = keeper.kept[0];
    EXPECT_EQ(kept.handle, 0xFFFF0042u);
    EXPECT_EQ(kept.code, row.code);
    std::array<std::uintptr_t, kEventSlotCount> slots{};
    for (std::size_t i = 0; i < row.slots.size(); ++i) slots[i] = row.slots[i];
    if (textSlotOf(row.code) != kNoTextSlot) slots[textSlotOf(row.code)] = 0;
    EXPECT_EQ(kept.slots, slots);
    EXPECT_EQ(kept.textMissing, row.text == nullptr);
    EXPECT_EQ(kept.text, row.text == nullptr ? "" : row.text);
  }
}

}  // namespace
}  // namespace host
