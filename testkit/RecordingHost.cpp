/*
 * Keeps a fixed array of Sent records, which a Recorder fills while deliver hands one event to the
 * library, so recording never allocates. describe turns a record into one line. RecordingWorld
 * holds the player records, lists, ship settings, ball and command record whose addresses the
 * scenario and round events carry. Callers set the request counter and the current event index
 * before delivering, and they clear the store between runs.
 */
#include "testkit/RecordingHost.h"

#include "hostkit/HostEvents.h"

namespace host {

namespace {

std::array<Sent, kMostSent> store;
std::size_t count = 0;
RequestCounter countRequests = nullptr;
std::size_t currentEvent = 0;

// Copies each event into the fixed storage: allocates nothing.
class Recorder final : public EventReceiver {
 public:
  void received(std::size_t callback, const OutgoingEvent& event) override {
    // Once kMostSent events are stored, later ones are dropped without notice, and the shortfall
    // shows as a mismatch against the expected list.
    if (count == store.size()) return;
    Sent& s = store[count++];
    s.callback = static_cast<int>(callback);
    s.handle = event.handle;
    s.code = event.code;
    for (std::size_t i = 0; i < kEventSlotCount; ++i) {
      // The text slot holds a pointer that is valid only during the callback, so its number is
      // stored as 0 and the text is copied instead.
      s.slots[i] = i == event.textSlot ? 0 : event.slots[i];
    }
    const char* text = event.text == nullptr ? "(null)" : event.text;
    std::size_t n = 0;
    // Copies at most 95 characters and always terminates the copy: a 200-character text keeps only
    // its first 95.
    for (; n + 1 < sizeof s.text && text[n] != '\0'; ++n) s.text[n] = text[n];
    s.text[n] = '\0';
    s.requestsAtSend = countRequests == nullptr ? 0 : countRequests();
    s.event = currentEvent;
  }
};
Recorder recorder;

}  // namespace

void clearSent() {
  count = 0;
}
std::size_t sentCount() {
  return count;
}
const Sent& sentAt(std::size_t index) {
  // There is no bounds check here, so index must be below sentCount().
  return store[index];
}
std::vector<Sent> sentSoFar() {
  return {store.begin(), store.begin() + static_cast<std::ptrdiff_t>(count)};
}
void setRequestCounter(RequestCounter counter) {
  countRequests = counter;
}
void setCurrentEvent(std::size_t index) {
  currentEvent = index;
}

std::string describe(const Sent& sent) {
  std::string line = std::to_string(sent.handle) + " via " + std::to_string(sent.callback) +
                     " code " + std::to_string(sent.code);
  // Only the slot that textSlotOf picks for this code shows the copied text, in quotes; every
  // other slot shows its number.
  const std::size_t textSlot = textSlotOf(sent.code);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    line += " p" + std::to_string(i) + " ";
    line += i == textSlot ? "\"" + std::string(sent.text) + "\"" : std::to_string(sent.slots[i]);
  }
  return line;
}

void deliver(const PluginLibrary& library, const Incoming& in) {
  // The recorder listens only for this one delivery, and the Listening object ends that when
  // deliver returns.
  const Listening listening(recorder);
  EventRecord event(in.handle, in.code);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) event.setSlot(i, in.slots[i]);
  library.talk(event.data());
}

RecordingWorld::RecordingWorld() {
  ships.setBallCarryAllowed(2, 1);
  ball.setCarrier(7);
  // firstList holds all three player records, secondList holds two of them in a different order,
  // and carrierList holds inShip0 alone.
  firstList.append(inShip0.address());
  firstList.append(inShip2.address());
  firstList.append(inShip1.address());
  secondList.append(inShip2.address());
  secondList.append(inShip0.address());
  carrierList.append(inShip0.address());
}

std::vector<Incoming> RecordingWorld::scenario() const {
  // The events carry callbacks and record addresses as plain words, so the world must outlive
  // every delivery of them.
  const std::uintptr_t cb0 = refWord(callbackFor(0));
  const std::uintptr_t cb1 = refWord(callbackFor(1));
  return {
      {1, kConnect, {versionWord(6, 6), cb0, refWord(firstList.address())}},
      {1, kSettings, {refWord(ships.address())}},
      {1, kBallUpdate, {refWord(ball.address())}},
      {2, kBallUpdate, {refWord(ball.address())}},  // a session made by a BallUpdate
      {2, kConnect, {versionWord(6, 6), cb1, refWord(secondList.address())}},
      {2, kSettings, {refWord(ships.address())}},
      {3, kConnect, {versionWord(7, 0), cb0, refWord(firstList.address())}},
      {0, kConnect, {versionWord(6, 6), cb0, refWord(firstList.address())}},
      {0, kSettings, {refWord(ships.address())}},
      {0, kBallUpdate, {refWord(ball.address())}},  // texts built, nothing sent
      {1, kCommand, {refWord(inShip0.address()), refWord(about.address())}},
      {1, kEnter, {5, 6}},
      {1, kPlayerGone, {7}},
      {1, kLeave, {}},
      {1, kDisconnect, {}},
      {2, kBallUpdate, {refWord(ball.address())}},
      {3, kCommand, {refWord(inShip0.address()), refWord(about.address())}},
      {1, kBallUpdate, {refWord(ball.address())}},
      {2, kCommand, {refWord(inShip2.address()), refWord(about.address())}},
      {4, kCommand, {refWord(inShip2.address()), refWord(about.address())}},  // no callback
      {1, 99, {}},
      {2, kBallUpdate, {refWord(ball.address())}},
  };
}

std::vector<Incoming> RecordingWorld::round(std::uint32_t player, std::uint32_t refused) const {
  const std::uintptr_t cb0 = refWord(callbackFor(0));
  const std::uintptr_t cb1 = refWord(callbackFor(1));
  // The refused handle offers version 7.0 where the player offers 6.6, and it still sends the
  // about command before the player disconnects.
  return {
      {player, kConnect, {versionWord(6, 6), cb0, refWord(carrierList.address())}},
      {player, kSettings, {refWord(ships.address())}},
      {player, kBallUpdate, {refWord(ball.address())}},
      {player, kCommand, {refWord(inShip0.address()), refWord(about.address())}},
      {refused, kConnect, {versionWord(7, 0), cb1, refWord(carrierList.address())}},
      {refused, kCommand, {refWord(inShip0.address()), refWord(about.address())}},
      {player, kDisconnect, {}},
  };
}

}  // namespace host
