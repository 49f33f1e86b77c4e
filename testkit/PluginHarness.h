#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"
#include "hostkit/HostRecords.h"
#include "hostkit/PluginLibrary.h"
#include "testkit/SentEvent.h"

// A test host: loads the built plug-in as the real host does, sends it events built as bytes at
// the binding positions, and records every event that the plug-in sends back, copying the text it
// references while the callback runs (the plug-in frees it right after). It listens to the host's
// callbacks (hostkit/HostEvents) for its whole life, so there is one harness at a time.
namespace host {

class PluginHarness : private EventReceiver {
 public:
  PluginHarness();
  ~PluginHarness();
  PluginHarness(const PluginHarness&) = delete;
  PluginHarness& operator=(const PluginHarness&) = delete;

  bool load();  // the library built beside the tests
  void unload() { library_.unload(); }
  const std::string& loadError() const { return library_.error(); }

  // One incoming event with up to six slots, the rest 0.
  void send(std::uint32_t handle, std::uint32_t code,
            std::initializer_list<std::uintptr_t> slots = {});
  // Connect with the given version, one of the host's callbacks (or none) and a player list.
  void connect(std::uint32_t handle, std::uint32_t version, int callback = 0,
               const PlayerList* players = nullptr);
  void settings(std::uint32_t handle, const ShipSettings& block) {
    settings(handle, block.address());
  }
  void settings(std::uint32_t handle, const void* block);  // a block kept anywhere by the host
  void ball(std::uint32_t handle, const BallRecord& record);
  void command(std::uint32_t handle, const PlayerRecord& player, const CommandRecord& word);

  std::vector<SentEvent> sent;  // every event received, in order

 private:
  void received(std::size_t callback, const OutgoingEvent& event) override;

  PluginLibrary library_;
  Listening listening_{*this};
};

}  // namespace host
