/*
 * Turns each call into an incoming event record with its slots filled in order and hands that
 * record to the loaded library. Events the plug-in sends back arrive through received and are
 * appended to sent in arrival order.
 */
#include "testkit/PluginHarness.h"

namespace host {

PluginHarness::PluginHarness() = default;

PluginHarness::~PluginHarness() {
  library_.unload();
}

bool PluginHarness::load() {
  return library_.load(STRELLIX_PLUGIN_PATH);
}

void PluginHarness::send(std::uint32_t handle, std::uint32_t code,
                         std::initializer_list<std::uintptr_t> slots) {
  EventRecord event(handle, code);
  std::size_t slot = 0;
  // Values go into slots 0, 1, 2 and on, in the order they are listed.
  for (std::uintptr_t value : slots) event.setSlot(slot++, value);
  library_.talk(event.data());
}

void PluginHarness::connect(std::uint32_t handle, std::uint32_t version, int callback,
                            const PlayerList* players) {
  // kNoCallback sends an empty callback reference, and any other value picks that host callback by
  // index.
  const EventFn fn =
      callback == kNoCallback ? nullptr : callbackFor(static_cast<std::size_t>(callback));
  send(handle, kConnect, {version, refWord(fn), refWord(players ? players->address() : nullptr)});
}

void PluginHarness::settings(std::uint32_t handle, const void* block) {
  send(handle, kSettings, {refWord(block)});
}

void PluginHarness::ball(std::uint32_t handle, const BallRecord& record) {
  send(handle, kBallUpdate, {refWord(record.address())});
}

void PluginHarness::command(std::uint32_t handle, const PlayerRecord& player,
                            const CommandRecord& word) {
  send(handle, kCommand, {refWord(player.address()), refWord(word.address())});
}

void PluginHarness::received(std::size_t callback, const OutgoingEvent& event) {
  sent.push_back(keep(callback, event));
}

}  // namespace host
