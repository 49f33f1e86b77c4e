/*
 * Checks how a connected bot answers the about command. The fixture connects bot 9 and clears what
 * the handshake sent, so each test sees only what its own events cause. Commands go in through
 * host.command with a player record and a command record. described() turns the sent events into
 * lines, which are compared with the playerMessage line the bot should send, or with no lines at
 * all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/PluginTest.h"
#include "testkit/WordlessCommand.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kAskingBot = 9;

class AboutCommandTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // Version 6.6 is one the handshake accepts, so the session is not stopped; clearing sent then
    // drops its Connected report.
    host.connect(kAskingBot, versionWord(6, 6));
    host.sent.clear();
  }
};

TEST_F(AboutCommandTest, AnswersExactlyAboutFromLevelsZeroToTwelve) {
  struct Case {
    std::uint32_t level;
    const char* word;
    bool answered;
  };
  // clang-format off
  const Case cases[] = {
    {0,           "about",  true},
    {12,          "about",  true},
    {13,          "about",  false},
    {0x80000000u, "about",  false},  // negative if misread as signed
    {0xFFFFFFFFu, "about",  false},
    {0,           "About",  false},
    {0,           "ABOUT",  false},
    {0,           "aboutx", false},
    {0,           "abou",   false},
    {0,           "about ", false},
    {0,           " about", false},
    {0,           "",       false},
    {12,          "help",   false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " word \"" << c.word << "\"");
    host.sent.clear();
    // PlayerRecord takes ident, level and ship, so ident 40 is both the asker here and the target
    // in the expected playerMessage.
    const PlayerRecord player(40, c.level, 0);
    const CommandRecord command(c.word);
    host.command(kAskingBot, player, command);
    // An answered row gives exactly one message to player 40; every other row, whether for its
    // level or its word, sends nothing.
    EXPECT_EQ(described(), c.answered ? Lines{playerMessage(kAskingBot, 40, kAboutText)} : Lines{});
  }
}

TEST_F(AboutCommandTest, EmptyReferencesGetNoAnswer) {
  const PlayerRecord player(40, 0, 0);
  const CommandRecord about("about");
  const WordlessCommand withoutWord;
  // Raw Command events with the player reference first and the command second: a null player, a
  // null command, both null, and a command record with no word.
  host.send(kAskingBot, kCommand, {0, refWord(about.address())});
  host.send(kAskingBot, kCommand, {refWord(player.address()), 0});
  host.send(kAskingBot, kCommand, {0, 0});
  host.send(kAskingBot, kCommand, {refWord(player.address()), refWord(withoutWord.address())});
  EXPECT_EQ(described(), Lines{});
  // A well-formed command after those events shows they left the bot still answering.
  host.command(kAskingBot, player, about);
  EXPECT_EQ(described(), Lines{playerMessage(kAskingBot, 40, kAboutText)})
      << "the bot still answers";
}

TEST_F(AboutCommandTest, EveryAboutIsAnsweredToTheAskerAlone) {
  const PlayerRecord asker(0xFFFF, 3, 0);  // p2 must carry 65535, not a sign-extended value
  const PlayerRecord other(7, 0, 0);
  PlayerList players;
  players.append(other.address());
  players.append(asker.address());
  // Connecting again names callback 1 and a player list that holds another player before the
  // asker; later answers must use the newer callback.
  host.connect(kAskingBot, versionWord(6, 6), 1, &players);
  host.sent.clear();
  const CommandRecord about("about");
  host.command(kAskingBot, asker, about);
  host.command(kAskingBot, asker, about);
  const std::string answer = playerMessage(kAskingBot, 0xFFFF, kAboutText);
  EXPECT_EQ(described(), (Lines{answer, answer}));
  for (const SentEvent& e : host.sent) EXPECT_EQ(e.callback, 1) << "through the latest callback";
}

}  // namespace
}  // namespace host
