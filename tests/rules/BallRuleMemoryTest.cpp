#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/BotSession.h"
#include "protocol/EventCodes.h"
#include "protocol/HostRecords.h"
#include "testkit/CharAllocations.h"

// The ship command is the one text the plug-in builds at run time. Without memory for it the rule
// must send nothing at all, never a cut-off "*setship " or a text without its number. The layout of
// the records is checked by the host-side tests; here they are laid out with the views' positions.
namespace strellix {
namespace {

std::vector<std::string> messages;

void STRELLIX_HOSTCALL recordMessage(BotEvent& event) {
  const char* text = nullptr;  // the reference's bytes as a pointer, never through an integer
  std::memcpy(&text, &event.p3, sizeof text);
  messages.emplace_back(text);
}

template <typename Value>
void store(unsigned char* record, std::size_t at, Value value) {
  std::memcpy(record + at, &value, sizeof value);
}

TEST(BallRuleMemory, SendsTheWholeCommandOrNothing) {
  alignas(void*) unsigned char ships[ShipSettingsView::kBlockSize] = {};
  store<std::uint16_t>(
      ships, 3 * ShipSettingsView::kShipRecordSize + ShipSettingsView::kBallCarryAllowedAt, 1);
  alignas(void*) unsigned char ball[16] = {};
  store<std::uint16_t>(ball, BallView::kCarrierAt, 9);
  alignas(void*) unsigned char player[160] = {};
  store<std::uint16_t>(player, PlayerView::kIdentAt, 9);
  store<std::uint8_t>(player, PlayerView::kShipAt, 1);
  ListNode node{player, nullptr, nullptr};
  const ListNode* header[3] = {&node, &node, nullptr};

  BotSession session(7);
  session.hostCallback = &recordMessage;
  session.playerList = header;
  session.settings = ships;

  // Refuse the first, second, ... array until the rule asks for fewer than that.
  for (std::size_t refused = 1;; ++refused) {
    SCOPED_TRACE(::testing::Message() << "array " << refused << " refused");
    messages.clear();
    charalloc::reset(refused);
    session.handleBallUpdate(ball);
    const std::size_t asked = charalloc::requests();
    charalloc::reset();
    if (refused > asked) {
      EXPECT_EQ(messages, std::vector<std::string>{"*setship 4"}) << "nothing refused";
      break;
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace strellix
