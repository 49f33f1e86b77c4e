#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/HostEvents.h"
#include "hostkit/HostLayout.h"

// The scenario language of the stand-in host: one step per line, read and acted on one line at a
// time (so a person can type a game live). Parsing checks only the line itself; whether the bot or
// player it names exists is the world's business. docs/stand-in-host.md describes the language.
namespace host {

enum class StepKind {
  kNothing,  // a blank line or a comment
  kNote,     // a remark for the transcript
  kBot,
  kShips,
  kSettings,
  kConnect,
  kDisconnect,
  kEnter,
  kLeave,
  kPlayerGone,
  kJoin,
  kPart,
  kMove,
  kBall,
  kCommand,
  kEvent,
  kUnload,
  kReload,
};

// A slot value of a raw event: a number (kNumber), or a reference to one of the host's records
// that the language names (kPlayers, kShips, kBall, kCallback, kPlayer), which the world turns
// into an address when it sends the event.
struct SlotValue {
  SlotHolds kind = SlotHolds::kNumber;
  std::uint32_t number = 0;  // kNumber
  std::string player;        // kPlayer: the player's name
};

// How the language writes `name`: bare when it reads back bare as that name, quoted otherwise
// (empty, `free`, a leading digit, or a blank, '#', '"' or '\' inside), so a name shown in the
// transcript or a message reads as a scenario would write it.
std::string writtenName(const std::string& name);

// How the language writes a reference that holds `kind`: "&players", "&ships", "&ball",
// "&callback", or "&" and `player` as writtenName writes it for a player (&Ann, &"Zoë Kim"); ""
// for a kind that it cannot name.
std::string referenceName(SlotHolds kind, const std::string& player = "");

// One parsed line. Only the fields that its kind names are set.
struct Step {
  StepKind kind = StepKind::kNothing;
  std::uint32_t handle = 0;       // the bot of every event step and of kBot
  std::string player;             // kJoin, kPart, kMove, kCommand; kBall (empty: a free ball)
  std::uint16_t ident = 0;        // kJoin
  std::uint32_t accessLevel = 0;  // kJoin
  unsigned ship = 0;              // kJoin, kMove: the ship number, 1 to kShipCount
  std::uint16_t major = 0;        // kConnect
  std::uint16_t minor = 0;        // kConnect
  bool withCallback = true;       // kConnect
  std::array<std::uint16_t, kShipCount> ballCarryAllowed = {};  // kShips, ship 1 first
  std::string text;                                             // kCommand: the word; kNote
  std::uint32_t code = 0;                                       // kEvent
  std::vector<SlotValue> slots;  // kEvent 0 to 6, kEnter 2, kPlayerGone 1
};

// A parsed line, or why it could not be read (`error` not empty).
struct ParsedLine {
  Step step;
  std::string error;
};

ParsedLine parseLine(std::string_view line);

// Every word of the language as the parser reads it (the host fuzz target's dictionary must hold
// them all): the step words, the keywords inside steps, and the words that name a record in an
// event's slot, "&" among them, which stands before a player's name, and "&\"", which starts a
// quoted one.
struct LanguageWords {
  std::vector<std::string> steps;
  std::vector<std::string> keywords;
  std::vector<std::string> references;
};
LanguageWords languageWords();

}  // namespace host
