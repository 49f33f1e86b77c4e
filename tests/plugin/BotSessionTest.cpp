#include "plugin/BotSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/SessionRegistry.h"
#include "protocol/EventCodes.h"
#include "protocol/HostRecords.h"
#include "testkit/IgnoredCodes.h"
#include "testkit/PluginTexts.h"

namespace strellix {
namespace {

std::vector<std::string> reports;

void STRELLIX_HOSTCALL recordReport(BotEvent& event) {
  const char* text = nullptr;  // the reference's bytes as a pointer, never through an integer
  std::memcpy(&text, &event.p0, sizeof text);
  reports.emplace_back(text);
}

BotEvent incoming(InCode code, HostSlot p0 = 0, HostSlot p1 = 0, HostSlot p2 = 0) {
  BotEvent event{};
  event.handle = 7;
  event.code = static_cast<std::uint32_t>(code);
  event.p0 = p0;
  event.p1 = p1;
  event.p2 = p2;
  return event;
}

std::vector<std::uint32_t> entries(const BotSession& session) {
  std::vector<std::uint32_t> players;
  for (const ListNode* node = session.playerRecords.head(); node; node = node->next) {
    players.push_back(LinkedList<PlayerEntry>::itemOf(node)->player);
  }
  return players;
}

void addEntries(BotSession& session, std::initializer_list<std::uint32_t> players) {
  for (std::uint32_t player : players) {
    ASSERT_TRUE(session.playerRecords.append(new PlayerEntry{player}));
  }
}

TEST(BotSession, EnterSettingsAndLeaveKeepTheirValues) {
  BotSession session(7);
  int block = 0;
  session.handleEvent(incoming(InCode::Enter, 0x11, 0x22));
  session.handleEvent(incoming(InCode::Settings, reinterpret_cast<HostSlot>(&block)));
  EXPECT_EQ(session.enterParam0, 0x11u);
  EXPECT_EQ(session.enterParam1, 0x22u);
  EXPECT_EQ(session.settings, &block);

  addEntries(session, {1, 2});
  session.handleEvent(incoming(InCode::Leave));
  EXPECT_EQ(session.enterParam0, 0x11u) << "Leave resets only enterParam1";
  EXPECT_EQ(session.enterParam1, 0u);
  EXPECT_EQ(session.settings, &block);
  EXPECT_TRUE(entries(session).empty());
  EXPECT_EQ(session.playerRecords.count(), 0u);
}

TEST(BotSession, PlayerGonePurgesEveryEntryOfThatPlayerInOnePass) {
  struct Case {
    const char* name;
    std::uint64_t gone;  // PlayerGone p0
    std::vector<std::uint32_t> left;
  };
  const Case cases[] = {
      {"all three entries of player 5", 5, {9, 6}},
      {"no entry matches", 4, {5, 9, 5, 6, 5}},
      {"a single entry in the middle", 9, {5, 5, 6, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BotSession session(7);
    addEntries(session, {5, 9, 5, 6, 5});
    session.handleEvent(incoming(InCode::PlayerGone, static_cast<HostSlot>(c.gone)));
    EXPECT_EQ(entries(session), c.left);
    EXPECT_EQ(session.playerRecords.count(), c.left.size());
  }
}

// A node without an entry is passed over and kept; the entries around it are purged.
TEST(BotSession, PlayerGoneSkipsNodesWithoutAnEntry) {
  BotSession session(7);
  ASSERT_TRUE(session.playerRecords.append(nullptr));
  addEntries(session, {5, 6});
  ASSERT_TRUE(session.playerRecords.append(nullptr));
  session.handleEvent(incoming(InCode::PlayerGone, 5));
  ASSERT_EQ(session.playerRecords.count(), 3u);
  const ListNode* head = session.playerRecords.head();
  EXPECT_EQ(head->item, nullptr);
  EXPECT_EQ(LinkedList<PlayerEntry>::itemOf(head->next)->player, 6u);
  EXPECT_EQ(head->next->next->item, nullptr);
}

// The command word is compared byte by byte; a missing word, or a missing text to compare it
// with, equals nothing.
TEST(CommandView, WordEqualsOnlyTheSameText) {
  struct Case {
    const char* word;
    const char* text;
    bool equal;
  };
  const Case cases[] = {
      {"about", "about", true},  {"about", "abou", false},
      {"abou", "about", false},  {"", "", true},
      {nullptr, "about", false}, {"about", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.word ? c.word : "(none)") << " / " << (c.text ? c.text : "(none)"));
    alignas(void*) unsigned char record[CommandView::kCommandWordAt + sizeof(void*)] = {};
    std::memcpy(record + CommandView::kCommandWordAt, &c.word, sizeof c.word);
    EXPECT_EQ(CommandView(record).wordEquals(c.text), c.equal);
  }
}

TEST(BotSession, ConnectStoresWhatItCarriesEvenWhenRefused) {
  reports.clear();
  BotSession session(7);
  int list = 0;
  BotEvent connect = incoming(InCode::Connect, 7u << 16, reinterpret_cast<HostSlot>(&recordReport),
                              reinterpret_cast<HostSlot>(&list));
  connect.p3 = 3;
  connect.p4 = 4;
  connect.p5 = 5;
  session.handleEvent(connect);

  EXPECT_TRUE(session.stopped);
  EXPECT_EQ(session.hostCallback, &recordReport);
  EXPECT_EQ(session.playerList, &list);
  EXPECT_EQ(session.connectParam3, 3u);
  EXPECT_EQ(session.connectParam4, 4u);
  EXPECT_EQ(session.connectParam5, 5u);
  EXPECT_EQ(reports, std::vector<std::string>{host::kOutOfDate});

  // Stopped: nothing is stored any more and nothing is sent.
  session.handleEvent(incoming(InCode::Enter, 1, 2));
  session.handleEvent(incoming(InCode::Disconnect));
  EXPECT_EQ(session.enterParam0, 0u);
  EXPECT_EQ(reports.size(), 1u);
}

// talk's inline test, ahead of the dispatch: exactly the handled codes pass, as whole 32-bit
// values. A code whose low bits equal a handled one (64 and 96 are 0 and 32 modulo 64, as a shift
// by the code would take them) must not pass, or talk would make a call for an ignored event.
TEST(BotSession, OnlyHandledCodesReachTheDispatch) {
  const std::uint32_t handled[] = {0, 1, 3, 4, 5, 18, 20, 32};
  for (std::uint32_t code : handled) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(isHandledCode(code));
  }
  for (std::uint32_t code : testcodes::kIgnoredCodes) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(isHandledCode(code));
  }
}

// The registry has no destructor (the library's lives in static storage): each test's is cleared
// when the test ends, as the library clears its own at unload.
class SessionRegistryTest : public ::testing::Test {
 protected:
  ~SessionRegistryTest() override { registry.clear(); }
  SessionRegistry registry;
};

TEST_F(SessionRegistryTest, KeepsOneSessionPerHandleInOrderOfFirstSight) {
  BotSession* first = registry.findOrCreate(3);
  BotSession* second = registry.findOrCreate(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(registry.findOrCreate(3), first);
  EXPECT_EQ(registry.findSession(0), second);
  EXPECT_EQ(registry.findSession(4), nullptr);
  EXPECT_EQ(registry.sessions().count(), 2u);
  EXPECT_EQ(StaticList<BotSession>::itemOf(registry.sessions().head()), first);
  EXPECT_EQ(StaticList<BotSession>::itemOf(registry.sessions().tail()), second);
}

TEST_F(SessionRegistryTest, FindsEachOfManyBotsByItsOwnHandle) {
  constexpr std::uint32_t kBots = 64;
  std::vector<BotSession*> made;
  for (std::uint32_t bot = 1; bot <= kBots; ++bot) made.push_back(registry.findOrCreate(bot * 100));

  struct Case {
    std::uint32_t handle;
    BotSession* session;
  };
  const Case cases[] = {
      {100, made.front()},           // the head
      {3200, made[31]},              // the middle
      {kBots * 100, made.back()},    // the tail: the whole registry is walked
      {150, nullptr},                // between two known handles
      {(kBots + 1) * 100, nullptr},  // past the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    EXPECT_EQ(registry.findSession(c.handle), c.session);
    if (c.session != nullptr) {
      EXPECT_EQ(registry.findOrCreate(c.handle), c.session);
    }
  }
  EXPECT_EQ(registry.sessions().count(), kBots) << "a known handle must not get a second session";
}

// What an unload leaves: an empty registry, as at load, in which a handle seen before gets a new
// session that knows nothing of the old one.
TEST_F(SessionRegistryTest, ClearLeavesTheRegistryAsAtLoad) {
  BotSession* old = registry.findOrCreate(5);
  ASSERT_NE(old, nullptr);
  old->stopped = true;
  ASSERT_NE(registry.findOrCreate(6), nullptr);

  registry.clear();
  EXPECT_EQ(registry.sessions().count(), 0u);
  EXPECT_EQ(registry.sessions().head(), nullptr);
  EXPECT_EQ(registry.findSession(5), nullptr);
  EXPECT_EQ(registry.findSession(6), nullptr);

  BotSession* fresh = registry.findOrCreate(5);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->stopped);
  EXPECT_EQ(registry.sessions().count(), 1u);
}

}  // namespace
}  // namespace strellix
