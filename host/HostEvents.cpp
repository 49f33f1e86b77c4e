#include "host/HostEvents.h"

#include <cassert>
#include <utility>

#include "host/HostBytes.h"

namespace host {

// The slots are read as numbers only, and the text straight from the record by getText, never
// made from those numbers. g++ 12.2 (also the mingw g++ that builds the Windows host), given
// strlen of a pointer converted from an element of an integer array, bounds the text's length by
// the array's bytes after that element (11 for slots[3] on 32-bit) and folds std::string's
// long-text test (> 15) to false, so a longer text copied where it can see the array loses its end
// and overruns the stack. Nothing here is undefined; a copy made in a function that was not
// inlined only hid it (with -flto and the copy inlined, the i686 transcripts came out garbled).
OutgoingEvent readOutgoing(const void* event) {
  OutgoingEvent out;
  out.handle = get32(event, kEventHandleAt);
  out.code = get32(event, kEventCodeAt);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) out.slots[i] = getWord(event, eventSlotAt(i));
  out.textSlot = textSlotOf(out.code);
  if (out.textSlot != kNoTextSlot) out.text = getText(event, eventSlotAt(out.textSlot));
  return out;
}

namespace {

EventReceiver* listening = nullptr;  // the callbacks receive only the event

template <std::size_t N>
void HOST_CALL callbackN(::BotEvent& event) {
  if (listening != nullptr) listening->received(N, readOutgoing(&event));
}

template <std::size_t... N>
constexpr std::array<EventFn, sizeof...(N)> callbackTable(std::index_sequence<N...> /*indexes*/) {
  return {&callbackN<N>...};
}

constexpr std::array<EventFn, kCallbackCount> kCallbacks =
    callbackTable(std::make_index_sequence<kCallbackCount>{});

}  // namespace

EventFn callbackFor(std::size_t index) {
  return kCallbacks[index];
}

Listening::Listening(EventReceiver& receiver) {
  assert(listening == nullptr && "one receiver at a time");
  listening = &receiver;
}

Listening::~Listening() {
  listening = nullptr;
}

}  // namespace host
