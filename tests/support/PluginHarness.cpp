/*
 * Loads the plug-in library, builds event records from handles, codes and slot words and passes
 * each to the library's talk, and appends every event that comes back through a callback to
 * `sent`. Nothing can be sent usefully until load succeeds, and the destructor unloads the
 * library.
 */
#include "tests/support/PluginHarness.h"

#include <algorithm>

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
  // The record lives only for this call, so anything its slots reference must stay alive until
  // talk returns.
  EventRecord event(handle, code, slots);
  library_.talk(event.data());
}

void PluginHarness::connect(std::uint32_t handle, std::uint32_t version, int callback,
                            const PlayerList* players) {
  // kNoCallback puts a null word in the callback slot; any other value picks callbackFor's entry
  // of that index.
  const EventFn fn =
      callback == kNoCallback ? nullptr : callbackFor(static_cast<std::size_t>(callback));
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

void PluginHarness::received(std::size_t callback, const OutgoingEvent& event) {
  SentEvent seen;
  seen.callback = static_cast<int>(callback);
  seen.handle = event.handle;
  seen.code = event.code;
  // Every slot is copied; the text is taken only when non-null, so otherwise seen.text stays
  // empty.
  std::copy(event.slots.begin(), event.slots.end(), seen.slots);
  if (event.text != nullptr) seen.text = event.text;
  sent.push_back(seen);
}

}  // namespace host
