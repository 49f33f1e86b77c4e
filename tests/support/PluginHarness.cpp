#include "tests/support/PluginHarness.h"

#include <cassert>

namespace host {

namespace {
PluginHarness* active = nullptr;  // the callbacks receive only the event
}

PluginHarness::PluginHarness() {
  assert(active == nullptr && "one harness at a time");
  active = this;
}

PluginHarness::~PluginHarness() {
  library_.unload();
  active = nullptr;
}

bool PluginHarness::load() {
  return library_.load(STRELLIX_PLUGIN_PATH);
}

void PluginHarness::send(std::uint32_t handle, std::uint32_t code,
                         std::initializer_list<std::uintptr_t> slots) {
  EventRecord event(handle, code, slots);
  library_.talk(event.data());
}

void PluginHarness::connect(std::uint32_t handle, std::uint32_t version, int callback,
                            const PlayerList* players) {
  const EventFn fn = callback == kNoCallback ? nullptr : callbackFor(callback);
  send(handle, kConnect,
       {version, reinterpret_cast<std::uintptr_t>(fn),
        reinterpret_cast<std::uintptr_t>(players ? players->address() : nullptr)});
}

void PluginHarness::settings(std::uint32_t handle, const void* block) {
  send(handle, kSettings, {reinterpret_cast<std::uintptr_t>(block)});
}

void PluginHarness::ball(std::uint32_t handle, const BallRecord& record) {
  send(handle, kBallUpdate, {reinterpret_cast<std::uintptr_t>(record.address())});
}

void PluginHarness::command(std::uint32_t handle, const PlayerRecord& player,
                            const CommandRecord& word) {
  send(handle, kCommand,
       {reinterpret_cast<std::uintptr_t>(player.address()),
        reinterpret_cast<std::uintptr_t>(word.address())});
}

void PluginHarness::record(int callback, void* event) {
  SentEvent seen;
  seen.callback = callback;
  seen.handle = get32(event, kEventHandleAt);
  seen.code = get32(event, kEventCodeAt);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) seen.slots[i] = getWord(event, eventSlotAt(i));
  const std::size_t textSlot = seen.code == kPlayerMessage ? 3 : 0;
  if (const char* text = getText(event, eventSlotAt(textSlot))) seen.text = text;
  active->sent.push_back(seen);
}

EventFn PluginHarness::callbackFor(int index) {
  static constexpr EventFn kCallbacks[kCallbackCount] = {&callbackN<0>, &callbackN<1>,
                                                         &callbackN<2>};
  return kCallbacks[index];
}

}  // namespace host
