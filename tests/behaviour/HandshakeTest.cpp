/*
 * Checks the handshake that a Connect event's version word decides, and what a session does
 * afterwards. Each Connect with a callback sends one Report. Major 6 with minor 6 or more is
 * accepted; anything older gives kHostTooOld and any major above 6 gives kOutOfDate, and both stop
 * the session. A stopped bot then answers nothing, Disconnect included. texts() and line() compare
 * sent events as text naming handle, callback and message.
 */
#include <gtest/gtest.h>

#include "testkit/IgnoredCodes.h"
#include "testkit/PluginTest.h"

namespace host {
namespace {

using Texts = std::vector<std::string>;

TEST_F(PluginTest, VersionWordDecidesTheHandshake) {
  struct Case {
    std::uint32_t major, minor;
    const char* text;
    bool stops;
  };
  // clang-format off
  const Case cases[] = {
    {6,     6,     kConnected,  false},
    {6,     7,     kConnected,  false},
    {6,     65535, kConnected,  false},
    {6,     5,     kHostTooOld, true},
    {6,     0,     kHostTooOld, true},
    {5,     65535, kHostTooOld, true},
    {0,     0,     kHostTooOld, true},
    {7,     0,     kOutOfDate,  true},
    {65535, 65535, kOutOfDate,  true},
  };
  // clang-format on
  std::uint32_t handle = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    host.sent.clear();
    ++handle;  // a new bot, so an earlier stop cannot leak into this row
    host.connect(handle, versionWord(c.major, c.minor));
    // Whatever the version, a Connect is answered by exactly one event.
    ASSERT_EQ(host.sent.size(), 1u);
    const SentEvent& report = host.sent[0];
    EXPECT_EQ(report.handle, handle);
    EXPECT_EQ(report.code, kReport);
    EXPECT_EQ(report.text, c.text);
    // Only the Report's first slot is used; every later slot must be zero.
    for (std::size_t slot = 1; slot < kEventSlotCount; ++slot) {
      EXPECT_EQ(report.slots[slot], 0u) << "Report slot p" << slot;
    }
    host.send(handle, kDisconnect);  // answered only while the session is not stopped
    // A stopped session leaves the count at one, while an accepted one adds the Disconnect's
    // answer.
    EXPECT_EQ(host.sent.size(), c.stops ? 1u : 2u);
  }
}

// A refused version stops bot 1 for good: a later accepted Connect, a command and a Disconnect all
// go unanswered.
TEST_F(PluginTest, StoppedSessionIgnoresEveryLaterEvent) {
  host.connect(1, versionWord(7, 0));
  PlayerRecord player(3, 0, 0);
  CommandRecord about("about");
  host.connect(1, versionWord(6, 6), 1);
  host.command(1, player, about);
  host.send(1, kDisconnect);
  EXPECT_EQ(texts(), Texts{line(1, 0, kOutOfDate)});
}

TEST_F(PluginTest, HandleZeroNeverSendsAnything) {
  host.connect(0, versionWord(6, 6));
  host.send(0, kDisconnect);
  host.connect(0, versionWord(7, 0));  // refused: stopped in silence
  host.connect(0, versionWord(6, 6));
  EXPECT_EQ(texts(), Texts{});
}

// With kNoCallback the bot has nowhere to send, so nothing is reported; the session is not
// stopped, so a later Connect with callback 2 is reported.
TEST_F(PluginTest, ConnectWithoutCallbackSendsNothingAndDoesNotStop) {
  host.connect(4, versionWord(6, 6), kNoCallback);
  host.send(4, kDisconnect);
  EXPECT_EQ(texts(), Texts{});
  host.connect(4, versionWord(6, 6), 2);
  EXPECT_EQ(texts(), Texts{line(4, 2, kConnected)});
}

TEST_F(PluginTest, LaterConnectReplacesTheCallback) {
  host.connect(4, versionWord(6, 6), 0);
  host.connect(4, versionWord(6, 9), 1);
  host.send(4, kDisconnect);
  EXPECT_EQ(texts(),
            (Texts{line(4, 0, kConnected), line(4, 1, kConnected), line(4, 1, kDisconnected)}));
}

// Each handle keeps its own callback, and refusing bot 33 stops only bot 33.
TEST_F(PluginTest, EachBotAnswersThroughItsOwnCallback) {
  host.connect(11, versionWord(6, 6), 0);
  host.connect(22, versionWord(6, 6), 1);
  host.send(22, kDisconnect);
  host.send(11, kDisconnect);
  host.connect(33, versionWord(5, 0), 2);  // a third bot refused: the other two carry on
  host.send(11, kDisconnect);
  EXPECT_EQ(texts(), (Texts{line(11, 0, kConnected), line(22, 1, kConnected),
                            line(22, 1, kDisconnected), line(11, 0, kDisconnected),
                            line(33, 2, kHostTooOld), line(11, 0, kDisconnected)}));
}

// A Disconnect does not end a session, so every one after the Connect is answered.
TEST_F(PluginTest, DisconnectBeforeConnectIsSilentAndAfterItTheSessionGoesOn) {
  host.send(5, kDisconnect);
  EXPECT_EQ(texts(), Texts{});
  host.connect(5, versionWord(6, 6));
  host.send(5, kDisconnect);
  host.send(5, kDisconnect);
  EXPECT_EQ(texts(),
            (Texts{line(5, 0, kConnected), line(5, 0, kDisconnected), line(5, 0, kDisconnected)}));
}

TEST_F(PluginTest, UnknownCodesChangeNothingAndSendNothing) {
  host.connect(8, versionWord(6, 6));
  host.sent.clear();
  for (std::uint32_t code : testcodes::kIgnoredCodes) {
    SCOPED_TRACE(code);
    // Slots full of values that would crash a plug-in that dereferenced them.
    host.send(8, code, {1, 2, 3, 4, 5, 6});
    host.send(9, code, {1, 2, 3, 4, 5, 6});  // a new handle: only a session is made
  }
  EXPECT_EQ(texts(), Texts{});
  host.send(8, kDisconnect);  // still connected through the same callback
  // The ignored codes sent for handle 9 changed nothing, so its Connect is reported as usual
  // through callback 1.
  host.connect(9, versionWord(6, 6), 1);
  EXPECT_EQ(texts(), (Texts{line(8, 0, kDisconnected), line(9, 1, kConnected)}));
}

// A BallUpdate before any Connect sends nothing and does not hinder the Connect that follows.
TEST_F(PluginTest, BallUpdateAsFirstEventOfABotSendsNothing) {
  BallRecord ball;
  ball.setCarrier(1);
  host.ball(12, ball);
  host.connect(12, versionWord(6, 6));
  EXPECT_EQ(texts(), Texts{line(12, 0, kConnected)});
}

}  // namespace
}  // namespace host
