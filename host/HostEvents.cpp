#include "host/HostEvents.h"

#include <array>
#include <cassert>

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

// One function per bot: the plug-in calls a callback with the event alone, so the index is in the
// function itself.
static_assert(kCallbackCount == 8, "one callbackN in the table below for each callback");
constexpr std::array<EventFn, kCallbackCount> kCallbacks = {
    &callbackN<0>, &callbackN<1>, &callbackN<2>, &callbackN<3>,
    &callbackN<4>, &callbackN<5>, &callbackN<6>, &callbackN<7>};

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
