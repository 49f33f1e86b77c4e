#include "hostkit/HostEvents.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "hostkit/HostBytes.h"

namespace host {

// The slots are read as numbers only, and the text straight from the record by getText, never
// made from those numbers (the g++ 12 fault that getText's comment describes).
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
  if (listening != nullptr) {
    std::fputs("host: a second receiver while one listens to the callbacks\n", stderr);
    std::abort();
  }
  listening = &receiver;
}

Listening::~Listening() {
  listening = nullptr;
}

}  // namespace host
