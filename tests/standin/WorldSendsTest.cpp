#include "standin/World.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hostkit/HostBytes.h"
#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"
#include "hostkit/PluginLibrary.h"
#include "standin/Scenario.h"
#include "standin/Transcript.h"

// What the stand-in host's world puts in each slot of the events that its steps send, read from
// the event record as the plug-in reads it: numbers as numbers, references followed to the record
// that they must name. A plug-in that ignores a slot cannot show what the host sent there, so the
// world is given a plug-in that only reads.
namespace host {
namespace {

// How the test reads each slot of the next event: "number" (also any slot not named), "callback",
// "players", "ships", "ball", "player" or "command".
using Plan = std::vector<std::string>;

std::string callbackName(std::uintptr_t word) {
  if (word == 0) return "null";
  for (std::size_t index = 0; index < kCallbackCount; ++index) {
    if (word == refWord(callbackFor(index))) {
      return "callback" + std::to_string(index);
    }
  }
  return "not-a-callback";
}

std::string readSlot(const std::string& how, const void* event, std::size_t slot) {
  const std::uintptr_t word = getWord(event, eventSlotAt(slot));
  if (how == "number") return std::to_string(word);
  if (how == "callback") return callbackName(word);
  const void* record = getText(event, eventSlotAt(slot));  // a reference, read as the plug-in does
  if (record == nullptr) return how + ":null";
  std::string out = how + ":";
  if (how == "players") {
    for (const void* node = getText(record, kListHeadAt); node != nullptr;
         node = getText(node, kNodeNextAt)) {
      out += std::to_string(get16(getText(node, kNodeItemAt), kPlayerIdentAt)) + ",";
    }
  } else if (how == "ships") {
    for (std::size_t ship = 0; ship < kShipCount; ++ship) {
      out += std::to_string(get16(record, ship * kShipRecordSize + kBallCarryAllowedAt)) + ",";
    }
  } else if (how == "ball") {
    out += std::to_string(get16(record, kBallCarrierAt));
  } else if (how == "player") {
    out += std::to_string(get16(record, kPlayerIdentAt));
  } else if (how == "command") {
    out += getText(record, kCommandWordAt);
  }
  return out;
}

// A plug-in that is always loaded and describes each event that it is given by the plan.
class ReadingPlugin final : public Plugin {
 public:
  bool loaded() const override { return true; }
  bool load(const std::string& /*path*/) override { return true; }
  void unload() override {}
  const std::string& error() const override { return error_; }
  void talk(void* event) const override {
    std::string line = std::to_string(get32(event, kEventHandleAt)) + " code " +
                       std::to_string(get32(event, kEventCodeAt)) + ":";
    for (std::size_t slot = 0; slot < kEventSlotCount; ++slot) {
      line += " " + readSlot(slot < plan.size() ? plan[slot] : "number", event, slot);
    }
    seen.push_back(line);
  }

  Plan plan;
  mutable std::vector<std::string> seen;

 private:
  std::string error_;
};

class WorldSends : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* line :
         {"bot 1", "bot 2", "join Ann ident 7 level 3 ship 2", "join Bob ident 9 level 0 ship 1",
          "ships 2 0 1 0 0 0 0 0 65535", "ball 2 Bob"}) {
      ASSERT_EQ(apply(line), "") << line;
    }
    plugin.seen.clear();
  }
  // Applies one scenario line; "" when the world took it, else why not.
  std::string apply(const std::string& line) {
    const ParsedLine parsed = parseLine(line);
    if (!parsed.error.empty()) return parsed.error;
    return world.apply(parsed.step).message;
  }

  ReadingPlugin plugin;
  std::ostringstream transcriptText;
  TranscriptWriter transcript{transcriptText, false};
  World world{plugin, "", transcript};
};

TEST_F(WorldSends, EachSlotWhatItsCodeHolds) {
  struct Row {
    const char* line;
    Plan plan;
    const char* sent;
  };
  const Row rows[] = {
      {"connect 1 6.6",
       {"number", "callback", "players"},
       "1 code 0: 393222 callback0 players:7,9, 0 0 0"},
      {"connect 2 6.7 nocallback",
       {"number", "callback", "players"},
       "2 code 0: 393223 null players:7,9, 0 0 0"},
      {"connect 2 1.0",
       {"number", "callback", "players"},
       "2 code 0: 65536 callback1 players:7,9, 0 0 0"},
      {"disconnect 1", {}, "1 code 1: 0 0 0 0 0 0"},
      {"enter 1 5 4294967295", {}, "1 code 3: 5 4294967295 0 0 0 0"},
      {"enter 2", {}, "2 code 3: 0 0 0 0 0 0"},
      {"settings 2", {"ships"}, "2 code 4: ships:0,1,0,0,0,0,0,65535, 0 0 0 0 0"},
      {"settings 1", {"ships"}, "1 code 4: ships:0,0,0,0,0,0,0,0, 0 0 0 0 0"},
      {"leave 2", {}, "2 code 5: 0 0 0 0 0 0"},
      {"playergone 1 9", {}, "1 code 18: 9 0 0 0 0 0"},
      {"command 2 Bob about", {"player", "command"}, "2 code 20: player:9 command:about 0 0 0 0"},
      {"ball 1 Ann", {"ball"}, "1 code 32: ball:7 0 0 0 0 0"},
      {"event 2 32", {"ball"}, "2 code 32: ball:null 0 0 0 0 0"},
      {"event 1 20 &Bob 0 3", {"player"}, "1 code 20: player:9 0 3 0 0 0"},
      {"event 2 99 &players &ships &ball &callback &Ann 6",
       {"players", "ships", "ball", "callback", "player"},
       "2 code 99: players:7,9, ships:0,1,0,0,0,0,0,65535, ball:9 callback1 player:7 6"},
      {"event 7 3 1 2 3 4 5 6", {}, "7 code 3: 1 2 3 4 5 6"},
      {"ball 2 free", {"ball"}, "2 code 32: ball:65535 0 0 0 0 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    plugin.plan = row.plan;
    plugin.seen.clear();
    ASSERT_EQ(apply(row.line), "");
    ASSERT_EQ(plugin.seen.size(), 1U);
    EXPECT_EQ(plugin.seen[0], row.sent);
  }
}

}  // namespace
}  // namespace host
