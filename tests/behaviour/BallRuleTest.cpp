#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "testkit/GuardedPage.h"
#include "testkit/PluginTest.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;
using Allowed = std::array<std::uint16_t, kShipCount>;

constexpr std::uint32_t kRuleBot = 7;
constexpr std::uint16_t kCarrier = 0xFFFE;  // high bit set: a sign-extended p2 would show

// A connected bot whose host keeps a player list and a ShipSettings block that ends at the edge of
// readable memory, so a read past ship 7's record faults here instead of passing by luck.
class BallRuleTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    host.connect(kRuleBot, versionWord(6, 6), 0, &players);
    host.settings(kRuleBot, ships.address());
    host.sent.clear();
  }

  void allow(const Allowed& allowed) {
    for (std::size_t ship = 0; ship < kShipCount; ++ship) {
      ships.setBallCarryAllowed(ship, allowed[ship]);
    }
  }
  PlayerRecord& addPlayer(std::uint16_t ident, std::uint8_t ship) {
    owned.push_back(std::make_unique<PlayerRecord>(ident, 0, ship));
    players.append(owned.back()->address());
    return *owned.back();
  }
  // One BallUpdate naming `carrier`; the events it caused, described.
  Lines update(std::uint16_t carrier) {
    host.sent.clear();
    ball.setCarrier(carrier);
    host.ball(kRuleBot, ball);
    return described();
  }
  static std::string order(std::uint16_t ident, int shipNumber) {
    return playerMessage(kRuleBot, ident, "*setship " + std::to_string(shipNumber));
  }

  GuardedShipSettings ships;
  std::vector<std::unique_ptr<PlayerRecord>> owned;
  PlayerList players;
  BallRecord ball;
};

TEST(GuardedShipSettings, ReadingPastShipSevenFaults) {
  GuardedShipSettings ships;
  const auto* block = static_cast<const volatile unsigned char*>(ships.address());
  EXPECT_EQ(block[kShipSettingsSize - 1], noiseByte(kShipSettingsSize - 1))
      << "ship 7's last byte is readable and holds the host's own data";
  EXPECT_DEATH((void)block[kShipSettingsSize], "") << "the byte after the block must fault";
  EXPECT_DEATH((void)block[255 * kShipRecordSize + kBallCarryAllowedAt], "")
      << "ship 255's record must fault";
}

TEST_F(BallRuleTest, CarrierInAForbiddenShipIsOrderedToTheFirstShipThatMayCarry) {
  struct Case {
    const char* name;
    Allowed allowed;
    std::uint8_t carrierShip;
    int orderedShip;  // 1 to 8, or 0 when nothing may be sent
  };
  // clang-format off
  const Case cases[] = {
    {"ship 0 allows",              {1, 0, 0, 0, 0, 0, 0, 0},       5, 1},
    {"ship 3 first to allow",      {0, 0, 0, 1, 0, 1, 0, 1},       1, 4},
    {"only ship 7, from ship 0",   {0, 0, 0, 0, 0, 0, 0, 1},       0, 8},
    {"only ship 7, from ship 6",   {0, 0, 0, 0, 0, 0, 0, 1},       6, 8},
    {"carrier in ship 7",          {0, 0, 1, 0, 0, 0, 0, 0},       7, 3},
    {"all forbidden",              {0, 0, 0, 0, 0, 0, 0, 0},       2, 0},
    {"all forbidden, ship 7",      {0, 0, 0, 0, 0, 0, 0, 0},       7, 0},
    {"own ship allows with 1",     {0, 0, 0, 0, 1, 0, 0, 0},       4, 0},
    {"own ship allows with FFFF",  {0, 0, 0, 0, 0xFFFF, 0, 0, 0},  4, 0},
    {"own ship allows with 8000",  {0, 0, 0, 0, 0x8000, 0, 0, 0},  4, 0},
    {"ship 7 allows, carrier in it", {0, 0, 0, 0, 0, 0, 0, 1},     7, 0},
    {"allowed high byte only",     {0, 0x0100, 0, 0, 0, 0, 0, 0},  0, 2},
  };
  // clang-format on
  PlayerRecord& carrier = addPlayer(kCarrier, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    allow(c.allowed);
    carrier.setShip(c.carrierShip);
    const Lines want = c.orderedShip == 0 ? Lines{} : Lines{order(kCarrier, c.orderedShip)};
    EXPECT_EQ(update(kCarrier), want);
  }
}

TEST_F(BallRuleTest, OnlyACarrierThatIsListedIsOrdered) {
  allow({0, 1, 0, 0, 0, 0, 0, 0});
  addPlayer(3, 0);
  addPlayer(0xFFFF, 0);  // the ident that means "nobody holds the ball"
  addPlayer(5, 2);
  // clang-format off
  const struct { const char* name; std::uint16_t carrier; Lines want; } cases[] = {
    {"nobody holds the ball", 0xFFFF, {}},
    {"carrier not listed",    4,      {}},
    {"carrier listed",        5,      {order(5, 2)}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(update(c.carrier), c.want);
  }
}

TEST_F(BallRuleTest, EveryUpdateOrdersTheCarrierAgain) {
  allow({0, 0, 1, 0, 0, 0, 0, 0});
  addPlayer(kCarrier, 6);
  ball.setCarrier(kCarrier);
  for (int i = 0; i < 3; ++i) host.ball(kRuleBot, ball);
  EXPECT_EQ(described(), Lines(3, order(kCarrier, 3)));
}

TEST_F(BallRuleTest, EachEntryWithTheCarriersIdentIsJudgedOnItsOwnShip) {
  allow({0, 0, 0, 1, 0, 0, 0, 0});
  PlayerRecord& first = addPlayer(kCarrier, 1);
  addPlayer(9, 1);  // another player in a forbidden ship
  PlayerRecord& allowed = addPlayer(kCarrier, 3);
  PlayerRecord& last = addPlayer(kCarrier, 0);
  EXPECT_EQ(update(kCarrier), Lines(2, order(kCarrier, 4)));

  // Which entries were told shows when their ships change one at a time.
  first.setShip(3);
  EXPECT_EQ(update(kCarrier), Lines{order(kCarrier, 4)}) << "the last entry alone";
  last.setShip(3);
  allowed.setShip(2);
  EXPECT_EQ(update(kCarrier), Lines{order(kCarrier, 4)}) << "the middle entry alone";
}

TEST_F(BallRuleTest, PlayersOtherThanTheCarrierAreNeverMessaged) {
  allow({0, 0, 0, 0, 0, 0, 1, 0});
  for (std::uint16_t ident = 0; ident < 8; ++ident)
    addPlayer(ident, static_cast<std::uint8_t>(ident));
  addPlayer(0x0105, 0);  // shares its low byte with player 5
  EXPECT_EQ(update(5), Lines{order(5, 7)});
  EXPECT_EQ(update(6), Lines{}) << "player 6 flies the ship that may carry";
  EXPECT_EQ(update(0x0106), Lines{}) << "nobody has this ident";
}

TEST_F(BallRuleTest, ChangesTheHostMakesShowAtTheNextUpdate) {
  allow({1, 0, 0, 0, 0, 0, 0, 0});
  PlayerRecord& carrier = addPlayer(kCarrier, 2);
  EXPECT_EQ(update(kCarrier), Lines{order(kCarrier, 1)});

  allow({0, 0, 0, 0, 0, 1, 0, 0});  // the host edits its block in place
  EXPECT_EQ(update(kCarrier), Lines{order(kCarrier, 6)});

  carrier.setShip(5);  // the player changes ship
  EXPECT_EQ(update(kCarrier), Lines{});

  ShipSettings other;  // a Settings event hands over another block
  other.setBallCarryAllowed(7, 1);
  host.settings(kRuleBot, other);
  EXPECT_EQ(update(kCarrier), Lines{order(kCarrier, 8)});

  ASSERT_TRUE(players.remove(carrier.address()));  // the player leaves the list
  EXPECT_EQ(update(kCarrier), Lines{});
}

TEST_F(BallRuleTest, NothingIsSentWithoutSettingsOrPlayers) {
  PlayerRecord carrier(kCarrier, 0, 0);
  PlayerList list;
  list.append(carrier.address());
  PlayerList empty;
  ShipSettings settings;
  settings.setBallCarryAllowed(1, 1);

  host.connect(21, versionWord(6, 6), 0, &list);
  host.connect(22, versionWord(6, 6), 0, nullptr);
  host.settings(22, settings);
  host.connect(23, versionWord(6, 6), 0, &empty);
  host.settings(23, settings);
  host.sent.clear();
  ball.setCarrier(kCarrier);
  for (std::uint32_t bot : {21u, 22u, 23u}) {
    SCOPED_TRACE(bot);
    host.ball(bot, ball);
    EXPECT_EQ(described(), Lines{});
  }
  host.settings(21, settings);  // bot 21 learns its settings: from now on it acts
  host.ball(21, ball);
  EXPECT_EQ(described(), Lines{playerMessage(21, kCarrier, "*setship 2")});
}

TEST_F(BallRuleTest, UpdateWithoutABallSendsNothing) {
  allow({1, 0, 0, 0, 0, 0, 0, 0});
  addPlayer(0, 3);  // ident 0: what a plug-in reading carrier 0 from nowhere might find
  host.send(kRuleBot, kBallUpdate, {0});
  EXPECT_EQ(described(), Lines{});
  EXPECT_EQ(update(0), Lines{order(0, 1)}) << "the next real update is handled";
}

TEST_F(BallRuleTest, NodesWithoutAPlayerAreSkipped) {
  allow({0, 1, 0, 0, 0, 0, 0, 0});
  players.append(nullptr);
  addPlayer(kCarrier, 0);
  players.append(nullptr);
  players.append(nullptr);
  addPlayer(kCarrier, 4);
  EXPECT_EQ(update(kCarrier), Lines(2, order(kCarrier, 2)));
}

TEST_F(BallRuleTest, ShipValuesBeyondTheEightShipsReadNothingAndSendNothing) {
  allow({1, 0, 0, 0, 0, 0, 0, 0});
  PlayerRecord& stray = addPlayer(kCarrier, 8);
  addPlayer(kCarrier, 3);  // a later entry is still judged
  for (const int ship : {8, 9, 100, 254, 255}) {
    SCOPED_TRACE(ship);
    stray.setShip(static_cast<std::uint8_t>(ship));
    EXPECT_EQ(update(kCarrier), Lines{order(kCarrier, 1)});
  }
}

}  // namespace
}  // namespace host
