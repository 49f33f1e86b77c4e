#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/HostEvents.h"
#include "testkit/PluginHarness.h"
#include "testkit/PluginTexts.h"

namespace host {

// Every test starts with a freshly loaded library, hence an empty session registry.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.load()) << host.loadError(); }

  // The texts sent so far, in order, as "handle:callback:text".
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const SentEvent& e : host.sent) out.push_back(line(e.handle, e.callback, e.text));
    return out;
  }
  static std::string line(std::uint32_t handle, int callback, const std::string& text) {
    return std::to_string(handle) + ":" + std::to_string(callback) + ":" + text;
  }

  // The line that `describe` gives for a PlayerMessage as the host expects it: type 5, the
  // addressee's ident zero-extended in p2, the text in p3, every other slot 0, the handle stamped.
  static std::string playerMessage(std::uint32_t handle, std::uint16_t ident,
                                   const std::string& text) {
    SentEvent e;
    e.handle = handle;
    e.code = kPlayerMessage;
    e.slots[kMessageTypeSlot] = kPrivateMessage;
    e.slots[kMessageToSlot] = ident;
    e.text = text;
    return describe(e);
  }
  // Every event sent so far, described (callbacks aside).
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const SentEvent& e : host.sent) out.push_back(describe(e));
    return out;
  }

  PluginHarness host;
};

}  // namespace host
