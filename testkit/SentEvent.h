#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"

// One event that the plug-in sent, as a test host keeps it: the record read at the binding
// positions during the callback, the text copied then (the plug-in frees it when the callback
// returns). The test harness, the fuzz target and its model all keep events in this form; only the
// recorder of the heap and Windows unload tests, which must not allocate while it records, has a
// fixed-size record of its own (testkit/RecordingHost.h).
namespace host {

inline constexpr int kNoCallback = -1;  // no callback: an event sent without one, or a Connect

struct SentEvent {
  int callback = kNoCallback;  // which of the host's callbacks received it
  std::uint32_t handle = 0;
  std::uint32_t code = 0;
  std::array<std::uintptr_t, kEventSlotCount> slots{};  // the text slot holds 0 here
  bool textMissing = false;  // the text slot (Report p0, PlayerMessage p3) was the empty reference
  std::string text;          // what the text slot referenced

  bool operator==(const SentEvent&) const = default;
};

inline SentEvent keep(std::size_t callback, const OutgoingEvent& event) {
  SentEvent kept;
  kept.callback = static_cast<int>(callback);
  kept.handle = event.handle;
  kept.code = event.code;
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    kept.slots[i] = i == event.textSlot ? 0 : event.slots[i];
  }
  kept.textMissing = event.text == nullptr;
  if (event.text != nullptr) kept.text = event.text;
  return kept;
}

// Every field but the callback on one line, the text in its slot: "handle 1 code 0 p0 \"DLL
// plugin connected.\" p1 0 ...", and "null" for an empty text reference. Comparing these lines
// makes a failure show every slot of both events.
inline std::string describe(const SentEvent& event) {
  const std::size_t textSlot = textSlotOf(event.code);
  std::string line =
      "handle " + std::to_string(event.handle) + " code " + std::to_string(event.code);
  for (std::size_t slot = 0; slot < kEventSlotCount; ++slot) {
    line += " p" + std::to_string(slot) + " ";
    if (slot != textSlot) {
      line += std::to_string(event.slots[slot]);
    } else {
      line += event.textMissing ? "null" : "\"" + event.text + "\"";
    }
  }
  return line;
}

}  // namespace host
