#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PluginHarness.h"

namespace host {

inline constexpr char kConnected[] = "DLL plugin connected.";
inline constexpr char kOutOfDate[] = "DLL plugin cannot connect.  This plugin is out of date.";
inline constexpr char kHostTooOld[] =
    "DLL plugin cannot connect.  This plugin requires the latest version of Quarnel.";
inline constexpr char kDisconnected[] = "DLL plugin disconnected.";

// Every test starts with a freshly loaded library, hence an empty session registry.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.load()) << host.loadError(); }

  // The texts sent so far, in order, as "handle:callback:text".
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const SentEvent& e : host.sent) {
      out.push_back(std::to_string(e.handle) + ":" + std::to_string(e.callback) + ":" + e.text);
    }
    return out;
  }
  static std::string line(std::uint32_t handle, int callback, const std::string& text) {
    return std::to_string(handle) + ":" + std::to_string(callback) + ":" + text;
  }

  // One outgoing event on one line, its text slot (Report p0, PlayerMessage p3) shown as the text
  // it referenced. Comparing these lines makes a failure show every slot of both events.
  static std::string describe(const SentEvent& e) {
    const std::size_t textSlot = e.code == kPlayerMessage ? 3 : 0;
    std::string line = "handle " + std::to_string(e.handle) + " code " + std::to_string(e.code);
    for (std::size_t slot = 0; slot < kEventSlotCount; ++slot) {
      line += " p" + std::to_string(slot) + " ";
      if (slot != textSlot) {
        line += std::to_string(e.slots[slot]);
      } else {
        line += e.slots[slot] == 0 ? "null" : "\"" + e.text + "\"";
      }
    }
    return line;
  }
  // The line that `describe` gives for a PlayerMessage as the host expects it: type 5, the
  // addressee's ident zero-extended in p2, the text in p3, every other slot 0, the handle stamped.
  static std::string playerMessage(std::uint32_t handle, std::uint16_t ident,
                                   const std::string& text) {
    SentEvent e;
    e.handle = handle;
    e.code = kPlayerMessage;
    e.slots[0] = 5;
    e.slots[2] = ident;
    e.slots[3] = 1;  // any non-null reference; describe shows the text
    e.text = text;
    return describe(e);
  }
  // Every event sent so far, described.
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const SentEvent& e : host.sent) out.push_back(describe(e));
    return out;
  }

  PluginHarness host;
};

}  // namespace host
