/*
 * Drives parseLine on single scenario lines and compares what it yields, through describe, with
 * the step or the error text that each table row expects. describe flattens a Step into one text
 * for its kind, so expectEachRead can demand an empty error and a matching description, and
 * expectEachRefused can demand the exact message and a step left as kNothing. Further tests check
 * several things: writtenName and referenceName read back through parseLine as the same player,
 * reference slots of some event codes take only their record or 0, parsing stays inside the line's
 * bytes, and a raw NUL byte is refused everywhere but in a comment.
 */
#include "standin/Scenario.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "standin/Quoting.h"
#include "standin/Transcript.h"

namespace host {
namespace {

// A parsed step as one line of its kind's fields, so a table row shows every field that matters.
std::string describe(const Step& step) {
  // add joins the parts with one blank and puts none before the first, so add("enter 1"),
  // add("0"), add("0") leave out as "enter 1 0 0".
  std::string out;
  const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  // The enter, playergone and event cases share this lambda, so each of them lists its slots, in
  // order, after its head part.
  const auto slots = [&] {
    for (const SlotValue& slot : step.slots) {
      switch (slot.kind) {
        case SlotHolds::kNumber:
          add(std::to_string(slot.number));
          break;
        case SlotHolds::kPlayers:
          add("&players");
          break;
        case SlotHolds::kShips:
          add("&ships");
          break;
        case SlotHolds::kBall:
          add("&ball");
          break;
        case SlotHolds::kCallback:
          add("&callback");
          break;
        case SlotHolds::kPlayer:
          add("player[" + slot.player + "]");
          break;
        // These kinds print a marker instead of a value, so a row whose parse yields one of them
        // fails against its expected text, and the failure shows which kind it was.
        case SlotHolds::kUnused:
        case SlotHolds::kCommand:
          add("(not a slot value of the language)");
          break;
      }
    }
  };
  // The handle is written in decimal whatever form the line used, so "bot 0xFFFFFFFF" is described
  // as "bot 4294967295": a row shows the number as parsed, not as written.
  const std::string handle = std::to_string(step.handle);
  // Kinds with a fixed set of fields return one joined text; kinds with a list (ships, enter,
  // playergone, event) build it through add and return out.
  switch (step.kind) {
    case StepKind::kNothing:
      return "nothing";
    case StepKind::kNote:
      return "note [" + step.text + "]";
    case StepKind::kBot:
      return "bot " + handle;
    case StepKind::kShips:
      add("ships " + handle);
      // Each ballCarryAllowed value becomes one part, so "ships 2 0 1 2 3 4 5 6 65535" reads back
      // unchanged.
      for (auto value : step.ballCarryAllowed) add(std::to_string(value));
      return out;
    case StepKind::kSettings:
      return "settings " + handle;
    case StepKind::kConnect:
      // The version prints as major.minor in decimal and the flag as a word: "connect 1 0x6.0x10"
      // becomes "connect 1 6.16 callback", since a line without the word nocallback leaves
      // withCallback set.
      return "connect " + handle + " " + std::to_string(step.major) + "." +
             std::to_string(step.minor) + (step.withCallback ? " callback" : " nocallback");
    case StepKind::kDisconnect:
      return "disconnect " + handle;
    case StepKind::kEnter:
      add("enter " + handle);
      slots();
      return out;
    case StepKind::kLeave:
      return "leave " + handle;
    case StepKind::kPlayerGone:
      add("playergone " + handle);
      slots();
      return out;
    case StepKind::kJoin:
      return "join [" + step.player + "] " + std::to_string(step.ident) + " " +
             std::to_string(step.accessLevel) + " " + std::to_string(step.ship);
    case StepKind::kPart:
      return "part [" + step.player + "]";
    case StepKind::kMove:
      return "move [" + step.player + "] " + std::to_string(step.ship);
    case StepKind::kBall:
      // An empty player stands for a free ball, so bare free prints "(free)", while a quoted
      // "free" or the word freeze prints as a name in brackets.
      return "ball " + handle + " " + (step.player.empty() ? "(free)" : "[" + step.player + "]");
    case StepKind::kCommand:
      return "command " + handle + " [" + step.player + "] [" + step.text + "]";
    case StepKind::kEvent:
      add("event " + handle + " code " + std::to_string(step.code));
      slots();
      return out;
    case StepKind::kUnload:
      return "unload";
    case StepKind::kReload:
      return "reload";
  }
  // Reached only when no case above returned, as for a kind value not listed; "?" then matches no
  // expected text.
  return "?";
}

// One row type serves both the read and the refused tables; expected holds either describe's text
// or the exact error message.
struct Case {
  const char* line;
  const char* expected;  // the step described, or the error
};

// Each line is read without an error as the step described.
void expectEachRead(std::span<const Case> cases) {
  // SCOPED_TRACE puts the line in every failure message, so a failing row names itself among the
  // many in a table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedLine parsed = parseLine(c.line);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(describe(parsed.step), c.expected);
  }
}

// The rows cover blank and comment-only lines (nothing), hex and decimal bounds of each number, a
// '#' that ends a bare word or follows a closing quote, and a bare word with an inner quote that
// is kept as it stands.
TEST(ParseLine, ReadsEveryStep) {
  const Case cases[] = {
      {"", "nothing"},
      {" \t\r", "nothing"},
      {"# bot 1", "nothing"},
      {"   # a comment", "nothing"},
      {"note \"Ann takes the ball\\n\"", "note [Ann takes the ball\n]"},
      {"note x", "note [x]"},
      {"bot 7", "bot 7"},
      {"  bot\t7  # a bot", "bot 7"},
      {"bot 0xFFFFFFFF", "bot 4294967295"},
      {"bot 4294967295", "bot 4294967295"},
      {"bot 0x0a", "bot 10"},
      {"ships 2 0 1 2 3 4 5 6 65535", "ships 2 0 1 2 3 4 5 6 65535"},
      {"settings 3", "settings 3"},
      {"connect 1 6.6", "connect 1 6.6 callback"},
      {"connect 1 65535.0 nocallback", "connect 1 65535.0 nocallback"},
      {"connect 1 0x6.0x10", "connect 1 6.16 callback"},
      {"disconnect 1", "disconnect 1"},
      {"enter 1", "enter 1 0 0"},
      {"enter 1 5 0xFFFFFFFF", "enter 1 5 4294967295"},
      {"leave 1", "leave 1"},
      {"playergone 1 0x10", "playergone 1 16"},
      {"join Ann-1 ident 65534 level 4294967295 ship 8", "join [Ann-1] 65534 4294967295 8"},
      {"join _b ident 0 level 0 ship 1", "join [_b] 0 0 1"},
      {"move Ann ship 1", "move [Ann] 1"},
      {"part Ann", "part [Ann]"},
      {"ball 1 free", "ball 1 (free)"},
      {"ball 1 Ann", "ball 1 [Ann]"},
      {"ball 1 freeze", "ball 1 [freeze]"},
      {"command 1 Ann about # asks", "command 1 [Ann] [about]"},
      {"command 1 Ann \"\"", "command 1 [Ann] []"},
      {"command 1 Ann \"#x y\"", "command 1 [Ann] [#x y]"},
      {"command 1 Ann about#x", "command 1 [Ann] [about]"},
      {"command 1 Ann \"a b\"#x", "command 1 [Ann] [a b]"},
      {"bot 7#8", "bot 7"},
      {"command 1 Ann \"q\\\"b\\\\s\"", "command 1 [Ann] [q\"b\\s]"},
      {"command 1 Ann \"\\t\\n\\r\\x41\\xfF\"", "command 1 [Ann] [\t\n\rA\xff]"},
      {"command 1 Ann a\"b", "command 1 [Ann] [a\"b]"},
      {"event 0 4294967295", "event 0 code 4294967295"},
      {"event 1 20 &Ann 0", "event 1 code 20 player[Ann] 0"},
      {"event 1 19 1 &players &ships &ball &callback 6",
       "event 1 code 19 1 &players &ships &ball &callback 6"},
      // Each slot that the plug-in follows, holding the record that its code names or 0.
      {"event 1 0 0x60006 &callback &players &ball 5",
       "event 1 code 0 393222 &callback &players &ball 5"},
      {"event 1 0 &ships 0 0x0", "event 1 code 0 &ships 0 0"},
      {"event 1 4 &ships &ball", "event 1 code 4 &ships &ball"},
      {"event 1 4 0", "event 1 code 4 0"},
      {"event 1 20 0 0 &ships", "event 1 code 20 0 0 &ships"},
      {"event 1 32 &ball &Ann", "event 1 code 32 &ball player[Ann]"},
      {"event 1 32 0", "event 1 code 32 0"},
      {"unload", "unload"},
      {"reload", "reload"},
  };
  expectEachRead(cases);
}

// A player's name in any letters, bare as one word or quoted with blanks and escapes, wherever a
// step takes one; only the bare word free is a free ball.
TEST(ParseLine, ReadsANameInAnyLettersBareOrQuoted) {
  // Bare names in any script are one word; quoting lets a name hold blanks, escapes or a
  // zero-width joiner, or be the word free without meaning a free ball.
  const Case cases[] = {
      {"join Дмитрий ident 1 level 0 ship 1", "join [Дмитрий] 1 0 1"},
      {"join 李 ident 2 level 0 ship 1", "join [李] 2 0 1"},
      {"join Zoë ident 3 level 0 ship 1", "join [Zoë] 3 0 1"},
      {"join \"Zoë Kim\" ident 7 level 0 ship 1", "join [Zoë Kim] 7 0 1"},
      {"join A.b+c ident 1 level 0 ship 1", "join [A.b+c] 1 0 1"},
      {"join \"7 of 9\" ident 1 level 0 ship 1", "join [7 of 9] 1 0 1"},
      {"join \"free\" ident 1 level 0 ship 1", "join [free] 1 0 1"},
      {"join \"say \\\"hi\\\" \\x41\" ident 1 level 0 ship 1", "join [say \"hi\" A] 1 0 1"},
      {"join \"می\u200cخواهم\" ident 1 level 0 ship 1", "join [می\u200cخواهم] 1 0 1"},
      {"part \"Zoë Kim\"", "part [Zoë Kim]"},
      {"move \"Zoë Kim\" ship 2", "move [Zoë Kim] 2"},
      {"ball 1 \"Zoë Kim\"", "ball 1 [Zoë Kim]"},
      {"ball 1 \"free\"", "ball 1 [free]"},
      {"ball 1 Дмитрий", "ball 1 [Дмитрий]"},
      {"command 1 \"Zoë Kim\" привет", "command 1 [Zoë Kim] [привет]"},
      {"command 1 李 \"你好 吗\"", "command 1 [李] [你好 吗]"},
      {"event 1 20 &Дмитрий 0", "event 1 code 20 player[Дмитрий] 0"},
      {"event 1 20 &\"Zoë Kim\" 0", "event 1 code 20 player[Zoë Kim] 0"},
      {"event 1 19 &\"players\" &\"free\" &players",
       "event 1 code 19 player[players] player[free] &players"},
      {"note \"Дмитрий берёт мяч\"", "note [Дмитрий берёт мяч]"},
  };
  expectEachRead(cases);
}

// Each line is refused with its own message, and a line in error carries no step.
void expectEachRefused(std::span<const Case> cases) {
  // Besides the message, each refused line must leave the step as kNothing, so nothing half parsed
  // is ever acted on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedLine parsed = parseLine(c.line);
    EXPECT_EQ(parsed.error, c.expected);
    EXPECT_EQ(parsed.step.kind, StepKind::kNothing) << "a line in error carries no step";
  }
}

TEST(ParseLine, NamesWhatIsWrongWithALine) {
  // Step words are matched case for case ("Bot" is unknown). Out-of-range numbers are echoed as
  // written ("0x100000000"), while a value that parses but is refused later, such as ident 0xFFFF,
  // is echoed in decimal as 65535. A quoted "1" is not a number.
  const Case cases[] = {
      {"fly 1", "unknown step 'fly'"},
      {"Bot 1", "unknown step 'Bot'"},
      {"bot", "usage: bot HANDLE"},
      {"bot 1 2", "usage: bot HANDLE"},
      {"bot 4294967296", "handle 4294967296 is out of range 0 to 4294967295"},
      {"bot 0x100000000", "handle 0x100000000 is out of range 0 to 4294967295"},
      {"bot -1", "expected a number for handle, got '-1'"},
      {"bot 0x", "expected a number for handle, got '0x'"},
      {"bot 0x1g", "expected a number for handle, got '0x1g'"},
      {"bot 1a", "expected a number for handle, got '1a'"},
      {"bot \"1\"", "expected a number for handle, got '1'"},
      {"connect 1", "usage: connect HANDLE MAJOR.MINOR [nocallback]"},
      {"connect 1 6", "version '6' is not MAJOR.MINOR"},
      {"connect 1 .6", "version '.6' is not MAJOR.MINOR"},
      {"connect 1 6.", "version '6.' is not MAJOR.MINOR"},
      {"connect 1 6.6.6", "expected a number for minor version, got '6.6'"},
      {"connect 1 65536.0", "major version 65536 is out of range 0 to 65535"},
      {"connect 1 6.65536", "minor version 65536 is out of range 0 to 65535"},
      {"connect 1 6.6 callback", "expected 'nocallback', got 'callback'"},
      {"ships 1 0 0 0 0 0 0 0", "usage: ships HANDLE A1 A2 A3 A4 A5 A6 A7 A8"},
      {"ships 1 0 0 0 0 0 0 0 0 0", "usage: ships HANDLE A1 A2 A3 A4 A5 A6 A7 A8"},
      {"ships 1 0 0 0 0 0 0 0 65536", "ballCarryAllowed 65536 is out of range 0 to 65535"},
      {"enter 1 5", "usage: enter HANDLE [P0 P1]"},
      {"enter 1 5 6 7", "usage: enter HANDLE [P0 P1]"},
      {"enter 1 5 x", "expected a number for enter value, got 'x'"},
      {"playergone 1", "usage: playergone HANDLE VALUE"},
      {"playergone 1 5 6", "usage: playergone HANDLE VALUE"},
      {"join Ann ident 1 level 0", "usage: join NAME ident IDENT level LEVEL ship SHIP"},
      {"join Ann id 1 level 0 ship 1", "expected 'ident', got 'id'"},
      {"join Ann ident 65536 level 0 ship 1", "ident 65536 is out of range 0 to 65535"},
      {"join Ann ident 65535 level 0 ship 1",
       "ident 65535 is not a player's: a ball carried by 65535 is free"},
      {"join Ann ident 0xFFFF level 0 ship 1",
       "ident 65535 is not a player's: a ball carried by 65535 is free"},
      {"join Ann ident 1 level 4294967296 ship 1",
       "level 4294967296 is out of range 0 to 4294967295"},
      {"join Ann ident 1 level 0 ship 0", "ship 0 is out of range 1 to 8"},
      {"join Ann ident 1 level 0 ship 9", "ship 9 is out of range 1 to 8"},
      {"move Ann 2", "usage: move NAME ship SHIP"},
      {"move Ann ship x", "expected a number for ship, got 'x'"},
      {"ball 1", "usage: ball HANDLE NAME|free"},
      {"command 1 Ann", "usage: command HANDLE NAME WORD"},
      {"command 1 Ann about more", "usage: command HANDLE NAME WORD"},
      {"command 1 Ann \"abc", "unfinished text: no closing \""},
      {"command 1 Ann \"abc\\\"", "unfinished text: no closing \""},
      {"command 1 Ann \"abc\\", "unfinished text: no closing \""},
      {"command 1 Ann \"a\"b", "a text must be followed by a blank"},
      {"command 1 Ann \"\\q\"", "unknown escape \\q"},
      {"command 1 Ann \"\\x4\"", "\\x needs two hex digits"},
      {"command 1 Ann \"\\x4", "\\x needs two hex digits"},
      {"command 1 Ann \"\\x41", "unfinished text: no closing \""},
      {"command 1 Ann \"\\x00\"", "a text cannot hold a NUL byte"},
      {"event 1", "usage: event HANDLE CODE [SLOT ...]"},
      {"event 1 2 1 2 3 4 5 6 7", "usage: event HANDLE CODE [SLOT ...]"},
      {"event 1 2 x", "expected a number for slot, got 'x'"},
      {"unload now", "usage: unload"},
      {"note two words", "usage: note \"TEXT\""},
  };
  expectEachRefused(cases);
}

// A name is not empty, has no blank at either end, and holds no control character, no invisible
// one and nothing that is not UTF-8; bare, it does not start with a digit and is not free.
TEST(ParseLine, NamesWhatIsWrongWithAName) {
  // Each rule of the comment above has a row, including control, bidirectional and byte-order
  // characters given either raw or through escapes, a lone lead byte of a multi-byte letter, and
  // an &-reference used outside an event slot.
  const Case cases[] = {
      {"join 9lives ident 1 level 0 ship 1",
       "'9lives' is not a player name: a bare name cannot start with a digit (quote it)"},
      {"join 7 ident 1 level 0 ship 1",
       "'7' is not a player name: a bare name cannot start with a digit (quote it)"},
      {"join free ident 1 level 0 ship 1",
       "'free' is not a player name: it means a free ball (quote it for a player so named)"},
      {"command 1 free about",
       "'free' is not a player name: it means a free ball (quote it for a player so named)"},
      {"join \"\" ident 1 level 0 ship 1", "'' is not a player name: it is empty"},
      {"event 1 2 &", "'' is not a player name: it is empty"},
      {"event 1 2 &\"\"", "'' is not a player name: it is empty"},
      {"join \" Ann\" ident 1 level 0 ship 1",
       "' Ann' is not a player name: it starts or ends with a blank"},
      {"part \"Ann \"", "'Ann ' is not a player name: it starts or ends with a blank"},
      {"part \"Ann\\tB\"",
       "'Ann\tB' is not a player name: it holds a control or invisible character, or bytes that "
       "are not UTF-8"},
      {"part Ann\x7f",
       "'Ann\x7f' is not a player name: it holds a control or invisible character, or bytes that "
       "are not UTF-8"},
      {"part \"Ann\\xc2\\x85\"",  // U+0085, a C1 control
       "'Ann\xc2\x85' is not a player name: it holds a control or invisible character, or bytes "
       "that are not UTF-8"},
      {"part \"Ann\xe2\x80\xae\"",  // U+202E, which shows the rest of a line reversed
       "'Ann\xe2\x80\xae' is not a player name: it holds a control or invisible character, or "
       "bytes that are not UTF-8"},
      {"part Ann\xef\xbb\xbf",  // U+FEFF, a byte-order mark, invisible
       "'Ann\xef\xbb\xbf' is not a player name: it holds a control or invisible character, or "
       "bytes that are not UTF-8"},
      {"part Ann\xe9",  // Latin-1, not UTF-8
       "'Ann\xe9' is not a player name: it holds a control or invisible character, or bytes that "
       "are not UTF-8"},
      {"ball 1 \"\xd0\"",  // the first byte of a Cyrillic letter alone
       "'\xd0' is not a player name: it holds a control or invisible character, or bytes that "
       "are not UTF-8"},
      {"command 1 Ann &\"x\"", "'&\"x\"' names a player in an event's slot, and only there"},
      {"join &\"Ann\" ident 1 level 0 ship 1",
       "'&\"Ann\"' names a player in an event's slot, and only there"},
  };
  expectEachRefused(cases);
}

// A name as the transcript and the messages show it (writtenName) is read back as that very name,
// and a reference to a player (referenceName) as that player, never as a record of the host.
TEST(WrittenName, ReadsBackAsTheSameName) {
  // Pairs a name with the form writtenName gives it; the names that need quotes bare would read as
  // something else: a blank, the word free, a leading digit, '#', a quote or a backslash.
  struct Written {
    const char* name;
    const char* written;
  };
  // clang-format off
  const Written cases[] = {
      {"Ann",        "Ann"},
      {"Дмитрий",    "Дмитрий"},
      {"李",         "李"},
      {"A.b-c",      "A.b-c"},
      {"Zoë Kim",    "\"Zoë Kim\""},
      {"free",       "\"free\""},
      {"freeze",     "freeze"},
      {"7up",        "\"7up\""},
      {"a#b",        "\"a#b\""},
      {"a\"b",       "\"a\\\"b\""},
      {"a\\b",       "\"a\\\\b\""},
      {"players",    "players"},
      {"ball",       "ball"},
  };
  // clang-format on
  for (const Written& c : cases) {
    // Both the text of writtenName and its read-back are checked, so a quoting that changed the
    // name, or one that parseLine refuses, fails here.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writtenName(c.name), c.written);
    // The written form goes through the part step, the simplest step that takes a name, and must
    // come back as exactly c.name.
    const ParsedLine part = parseLine(std::string("part ") + writtenName(c.name));
    EXPECT_EQ(part.error, "");
    EXPECT_EQ(part.step.player, c.name);
    // referenceName gives the &-form for a player slot; names such as players and ball are in the
    // table because bare after '&' they would name a record of the host.
    const std::string reference = referenceName(SlotHolds::kPlayer, c.name);
    const ParsedLine event = parseLine("event 1 19 " + reference);
    // ASSERT stops the row before slots[0] is indexed when the line was refused or gave no slot.
    ASSERT_EQ(event.error, "") << reference;
    ASSERT_EQ(event.step.slots.size(), 1u);
    // The slot must hold a player, not a host record, even for the names players and ball.
    EXPECT_EQ(event.step.slots[0].kind, SlotHolds::kPlayer) << reference;
    EXPECT_EQ(event.step.slots[0].player, c.name) << reference;
  }
}

// A slot that the plug-in follows as a reference of one kind, given a number or a record of another
// kind, would make it read what is not there: refused before anything is sent.
TEST(ParseLine, RefusesAReferenceSlotHoldingAnythingButItsRecordOrZero) {
  // Code 0 takes &callback at p1 and &players at p2, code 4 takes &ships at p0, code 20 takes a
  // player at p0 and only 0 at p1, and code 32 takes &ball at p0. Each message names the slot, the
  // event and the value as written.
  const Case cases[] = {
      {"event 1 0 0x60006 5", "p1 of a Connect (code 0) must be 0 or &callback, not '5'"},
      {"event 1 0 0x60006 &Ann", "p1 of a Connect (code 0) must be 0 or &callback, not '&Ann'"},
      {"event 1 0 0x60006 &callback 1", "p2 of a Connect (code 0) must be 0 or &players, not '1'"},
      {"event 1 0 0x60006 0 &ships",
       "p2 of a Connect (code 0) must be 0 or &players, not '&ships'"},
      {"event 1 4 0x10", "p0 of a Settings (code 4) must be 0 or &ships, not '0x10'"},
      {"event 1 4 &ball", "p0 of a Settings (code 4) must be 0 or &ships, not '&ball'"},
      {"event 1 20 5", "p0 of a Command (code 20) must be 0 or a player (&NAME), not '5'"},
      {"event 1 20 &players",
       "p0 of a Command (code 20) must be 0 or a player (&NAME), not '&players'"},
      {"event 1 4 &\"Zoë Kim\"",
       "p0 of a Settings (code 4) must be 0 or &ships, not '&\"Zoë Kim\"'"},
      {"event 1 20 &Ann &Ann",
       "p1 of a Command (code 20) must be 0 (a command record: the 'command' step sends one), not "
       "'&Ann'"},
      {"event 1 20 0 1",
       "p1 of a Command (code 20) must be 0 (a command record: the 'command' step sends one), not "
       "'1'"},
      {"event 1 32 5", "p0 of a BallUpdate (code 32) must be 0 or &ball, not '5'"},
      {"event 1 32 &callback", "p0 of a BallUpdate (code 32) must be 0 or &ball, not '&callback'"},
  };
  expectEachRefused(cases);
}

// A line is read within its own bytes, never past them: each line here is cut from a longer buffer
// whose next bytes would finish the text, its escape or its number, and is read again from a heap
// copy of exactly its bytes, past which AddressSanitizer (preset asan) sees any read.
TEST(ParseLine, ReadsNoByteAfterTheLine) {
  // A buffer is a longer text whose first length bytes are the line under test.
  struct Cut {
    const char* buffer;
    std::size_t length;  // of the line, from the start of the buffer
    const char* expected;
  };
  // For the first buffer, command 1 Ann "\x41", the quote is byte 14. Cut at 18, the line ends in
  // "\x4, one hex digit short; cut at 19, it ends in "\x41 with no closing quote; cut at 17, it
  // ends in "\x with no digit.
  const Cut cuts[] = {
      {"command 1 Ann \"\\x41\"", 18, "\\x needs two hex digits"},
      {"command 1 Ann \"\\x41\"", 19, "unfinished text: no closing \""},
      {"command 1 Ann \"\\x41\"", 17, "\\x needs two hex digits"},
      {"command 1 Ann \"ab\\q\"", 18, "unfinished text: no closing \""},
      {"command 1 Ann \"ab\"", 17, "unfinished text: no closing \""},
      {"bot 12", 5, "bot 1"},
      {"bot 1 ", 5, "bot 1"},
      {"note \"a\" #", 10, "note [a]"},
  };
  for (const Cut& cut : cuts) {
    // The heap copy ends exactly at the line, so a read past it leaves the allocation, which
    // AddressSanitizer reports.
    const std::vector<char> exact(cut.buffer, cut.buffer + cut.length);
    for (const std::string_view line :
         {std::string_view(cut.buffer, cut.length), std::string_view(exact.data(), exact.size())}) {
      SCOPED_TRACE(quoteText(line));
      const ParsedLine parsed = parseLine(line);
      // With no error the step's description is compared, otherwise the message, so one expected
      // column serves both outcomes.
      EXPECT_EQ(parsed.error.empty() ? describe(parsed.step) : parsed.error, cut.expected);
    }
  }
}

// A raw NUL byte would end the text that the plug-in reads while the transcript showed the rest.
TEST(ParseLine, RefusesARawNulByteInAWordOrText) {
  using namespace std::string_literals;
  // The NUL sits in a bare word, inside quoted text, as a note's whole text, and right after a
  // number; std::string keeps it where a plain C string would have ended the line there.
  const std::string lines[] = {
      "command 1 Ann about\0x"s,
      "command 1 Ann \"ab\0c\""s,
      "note \"\0\""s,
      "bot 1\0"s,
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(quoteText(line));
    const ParsedLine parsed = parseLine(line);
    EXPECT_EQ(parsed.error, "a text cannot hold a NUL byte");
    EXPECT_EQ(parsed.step.kind, StepKind::kNothing);
  }
  // After '#' the rest of the line is never read, so a NUL there leaves the note parsed without an
  // error.
  EXPECT_EQ(parseLine("note x # \0 in a comment"s).error, "") << "a comment is not read";
}

}  // namespace
}  // namespace host
