#include "standin/Scenario.h"

#include <cstddef>
#include <limits>

#include "hostkit/HostEvents.h"
#include "standin/Quoting.h"

namespace host {

namespace {

// A slot's reference to a player: this mark, then the player's name as written (bare or quoted).
constexpr char kPlayerMark = '&';
constexpr std::string_view kQuotedPlayerMark = "&\"";

struct Token {
  std::string text;
  bool quoted = false;
  bool marked = false;  // &"NAME": a quoted player's name as an event's slot, the mark not in text
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Splits a line into tokens; a '#' outside a quoted text begins a comment, also right after a
// word. A NUL byte is refused anywhere before the comment: the host's texts end at one. A word
// that starts with the player mark and a quote (&"Zoë Kim") is the marked quoted text after it.
std::string tokenize(std::string_view line, std::vector<Token>& tokens) {
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at >= line.size() || line[at] == '#') return "";
    Token token;
    token.marked = line.substr(at).starts_with(kQuotedPlayerMark);
    if (token.marked) ++at;
    if (line[at] == '"') {
      token.quoted = true;
      std::string error = readQuoted(line, at, token.text);
      if (!error.empty()) return error;
      if (at < line.size() && !isBlank(line[at]) && line[at] != '#') {
        return "a text must be followed by a blank";
      }
    } else {
      while (at < line.size() && !isBlank(line[at]) && line[at] != '#') {
        if (line[at] == '\0') return kNoNulInText;
        token.text += line[at++];
      }
    }
    tokens.push_back(std::move(token));
  }
}

// The keywords inside steps, each spelled here once.
constexpr char kIdentWord[] = "ident";
constexpr char kLevelWord[] = "level";
constexpr char kShipWord[] = "ship";
constexpr char kNoCallbackWord[] = "nocallback";
constexpr char kFreeWord[] = "free";  // a free ball; a player so named is written "free"
constexpr const char* kKeywords[] = {kIdentWord, kLevelWord, kShipWord, kNoCallbackWord, kFreeWord};

// The records that the language names with a fixed word.
struct NamedRecord {
  const char* word;
  SlotHolds kind;
};
constexpr NamedRecord kNamedRecords[] = {
    {"&players", SlotHolds::kPlayers},
    {"&ships", SlotHolds::kShips},
    {"&ball", SlotHolds::kBall},
    {"&callback", SlotHolds::kCallback},
};

// Why `token` is not a player's name, or "" when it is one. A name is well-formed UTF-8 in any
// letters, not empty, with no control or invisible character (isPrintable) and no blank at either
// end; bare, it does not start with a digit and is not `free`, which a quoted name may be ("7",
// "free"). The records that the plug-in reads hold no name, so no bound of a record's binds it:
// the line's (kMaxLineBytes) does, counted in bytes.
std::string nameFault(const Token& token) {
  const std::string& name = token.text;
  if (name.empty()) return "it is empty";
  if (!isPrintable(name)) {
    return "it holds a control or invisible character, or bytes that are not UTF-8";
  }
  if (name.front() == ' ' || name.back() == ' ') return "it starts or ends with a blank";
  if (token.quoted) return "";
  if (isDigit(name.front())) return "a bare name cannot start with a digit (quote it)";
  if (name == kFreeWord) return "it means a free ball (quote it for a player so named)";
  return "";
}

// What a slot that holds `kind` may be given, for the message that refuses anything else.
std::string accepted(SlotHolds kind) {
  if (kind == SlotHolds::kPlayer) return "0 or a player (&NAME)";
  const std::string name = referenceName(kind);
  if (!name.empty()) return "0 or " + name;
  return "0 (a command record: the 'command' step sends one)";
}

// Why `value`, given as `text`, cannot go into slot `slot` of an event with `code`; "" when it can.
// A slot that the plug-in follows as a reference may hold only the empty reference or a record of
// the kind that the code's row names: a number or another record would make the plug-in read what
// is not there. Any other slot, and every slot of a code that the plug-in ignores, takes anything.
std::string wrongReference(std::uint32_t code, std::size_t slot, const SlotValue& value,
                           const std::string& text) {
  const IncomingCode* row = incomingCode(code);
  if (row == nullptr) return "";
  const SlotHolds holds = row->slots[slot];
  if (holds == SlotHolds::kUnused || holds == SlotHolds::kNumber) return "";
  const bool empty = value.kind == SlotHolds::kNumber && value.number == 0;
  if (empty || value.kind == holds) return "";
  return "p" + std::to_string(slot) + " of a " + row->name + " (code " + std::to_string(code) +
         ") must be " + accepted(holds) + ", not '" + text + "'";
}

// "ships HANDLE A1 A2 ... A8": one value for each ship, numbered as players see them.
constexpr auto kShipsUsage = [] {
  constexpr std::string_view kHead = "ships HANDLE";
  static_assert(kShipCount >= 1 && kShipCount <= 9, "a ship's number is one digit in the usage");
  std::array<char, kHead.size() + 3 * kShipCount + 1> text{};  // " A" and a digit a ship; a NUL
  std::size_t at = kHead.copy(text.data(), kHead.size());
  for (std::size_t ship = 1; ship <= kShipCount; ++ship) {
    text[at++] = ' ';
    text[at++] = 'A';
    text[at++] = static_cast<char>('0' + ship);
  }
  return text;
}();

struct Syntax {
  const char* word;
  StepKind kind;
  const char* usage;
};

constexpr Syntax kSyntax[] = {
    {"note", StepKind::kNote, "note \"TEXT\""},
    {"bot", StepKind::kBot, "bot HANDLE"},
    {"ships", StepKind::kShips, kShipsUsage.data()},
    {"settings", StepKind::kSettings, "settings HANDLE"},
    {"connect", StepKind::kConnect, "connect HANDLE MAJOR.MINOR [nocallback]"},
    {"disconnect", StepKind::kDisconnect, "disconnect HANDLE"},
    {"enter", StepKind::kEnter, "enter HANDLE [P0 P1]"},
    {"leave", StepKind::kLeave, "leave HANDLE"},
    {"playergone", StepKind::kPlayerGone, "playergone HANDLE VALUE"},
    {"join", StepKind::kJoin, "join NAME ident IDENT level LEVEL ship SHIP"},
    {"part", StepKind::kPart, "part NAME"},
    {"move", StepKind::kMove, "move NAME ship SHIP"},
    {"ball", StepKind::kBall, "ball HANDLE NAME|free"},
    {"command", StepKind::kCommand, "command HANDLE NAME WORD"},
    {"event", StepKind::kEvent, "event HANDLE CODE [SLOT ...]"},
    {"unload", StepKind::kUnload, "unload"},
    {"reload", StepKind::kReload, "reload"},
};

// Reads the arguments of one step; the first error met is kept and stops the reading.
class Reader {
 public:
  Reader(const Syntax& syntax, std::vector<Token> args) : syntax_(syntax), args_(std::move(args)) {}

  ParsedLine read();

 private:
  bool arity(std::size_t least, std::size_t most) {
    if (args_.size() >= least && args_.size() <= most) return true;
    return fail(std::string("usage: ") + syntax_.usage);
  }
  bool fail(std::string error) {
    if (error_.empty()) error_ = std::move(error);
    return false;
  }
  bool number(const Token& token, const char* what, std::uint32_t most, std::uint32_t& out);
  bool number(std::size_t i, const char* what, std::uint32_t most, std::uint32_t& out) {
    return number(args_[i], what, most, out);
  }
  bool number16(const Token& token, const char* what, std::uint16_t& out) {
    std::uint32_t value = 0;
    const bool ok = number(token, what, std::numeric_limits<std::uint16_t>::max(), value);
    out = static_cast<std::uint16_t>(value);
    return ok;
  }
  bool shipNumber(std::size_t i, unsigned& out) {
    std::uint32_t value = 0;
    if (!number(i, kShipWord, std::numeric_limits<std::uint32_t>::max(), value)) return false;
    if (value < 1 || value > kShipCount) {
      return fail("ship " + args_[i].text + " is out of range 1 to " + std::to_string(kShipCount));
    }
    out = value;
    return true;
  }
  bool name(std::size_t i, std::string& out);
  // Whether argument i is `word` as a bare word: a quoted text never is one.
  bool isWord(std::size_t i, const char* word) const {
    return !args_[i].quoted && args_[i].text == word;
  }
  bool keyword(std::size_t i, const char* word) {
    if (isWord(i, word)) return true;
    return fail(std::string("expected '") + word + "', got '" + args_[i].text + "'");
  }
  bool version(std::size_t i);
  // kNoCarrier is the ball record's "nobody": a player with it could never be shown carrying the
  // ball.
  bool ident() {
    if (step_.ident != kNoCarrier) return true;
    const std::string free = std::to_string(kNoCarrier);
    return fail("ident " + free + " is not a player's: a ball carried by " + free + " is free");
  }
  bool slot(std::size_t i);
  bool handle() {
    return number(0, "handle", std::numeric_limits<std::uint32_t>::max(), step_.handle);
  }

  bool readArguments();

  const Syntax& syntax_;
  std::vector<Token> args_;
  Step step_;
  std::string error_;
};

bool Reader::number(const Token& token, const char* what, std::uint32_t most, std::uint32_t& out) {
  std::string_view digits = token.text;
  unsigned radix = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    radix = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t value = 0;
  bool ok = !token.quoted && !digits.empty();
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (!ok || digit < 0 || static_cast<unsigned>(digit) >= radix) {
      ok = false;
      break;
    }
    value = value * radix + static_cast<unsigned>(digit);
    if (value > most) {
      return fail(std::string(what) + " " + token.text + " is out of range 0 to " +
                  std::to_string(most));
    }
  }
  if (!ok) return fail(std::string("expected a number for ") + what + ", got '" + token.text + "'");
  out = static_cast<std::uint32_t>(value);
  return true;
}

bool Reader::name(std::size_t i, std::string& out) {
  const Token& token = args_[i];
  const std::string fault = nameFault(token);
  if (!fault.empty()) return fail("'" + token.text + "' is not a player name: " + fault);
  out = token.text;
  return true;
}

bool Reader::version(std::size_t i) {
  const std::string& text = args_[i].text;
  const std::size_t dot = text.find('.');
  if (args_[i].quoted || dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
    return fail("version '" + text + "' is not MAJOR.MINOR");
  }
  return number16(Token{text.substr(0, dot), false}, "major version", step_.major) &&
         number16(Token{text.substr(dot + 1), false}, "minor version", step_.minor);
}

bool Reader::slot(std::size_t i) {
  const std::string text = args_[i].marked ? kPlayerMark + quoteText(args_[i].text) : args_[i].text;
  SlotValue value;
  if (args_[i].marked) {
    value.kind = SlotHolds::kPlayer;
    if (!name(i, value.player)) return false;
  } else if (args_[i].quoted || text.empty() || text[0] != kPlayerMark) {
    if (!number(i, "slot", std::numeric_limits<std::uint32_t>::max(), value.number)) return false;
  } else {
    value.kind = SlotHolds::kPlayer;
    for (const NamedRecord& named : kNamedRecords) {
      if (text == named.word) value.kind = named.kind;
    }
    if (value.kind == SlotHolds::kPlayer) {
      args_[i].text.erase(0, 1);
      if (!name(i, value.player)) return false;
    }
  }
  std::string wrong = wrongReference(step_.code, step_.slots.size(), value, text);
  if (!wrong.empty()) return fail(std::move(wrong));
  step_.slots.push_back(value);
  return true;
}

bool Reader::readArguments() {
  for (const Token& arg : args_) {
    if (arg.marked && syntax_.kind != StepKind::kEvent) {
      return fail("'&" + quoteText(arg.text) +
                  "' names a player in an event's slot, and only there");
    }
  }
  bool ok = false;
  switch (syntax_.kind) {
    case StepKind::kBot:
    case StepKind::kSettings:
    case StepKind::kDisconnect:
    case StepKind::kLeave:
      ok = arity(1, 1) && handle();
      break;
    case StepKind::kShips:
      if (!arity(1 + kShipCount, 1 + kShipCount) || !handle()) return false;
      for (std::size_t ship = 0; ship < step_.ballCarryAllowed.size(); ++ship) {
        if (!number16(args_[ship + 1], "ballCarryAllowed", step_.ballCarryAllowed[ship]))
          return false;
      }
      ok = true;
      break;
    case StepKind::kConnect:
      if (!arity(2, 3) || !handle() || !version(1)) return false;
      step_.withCallback = args_.size() == 2;  // a third word can only be nocallback
      ok = step_.withCallback || keyword(2, kNoCallbackWord);
      break;
    case StepKind::kEnter:
      if (args_.size() == 2 || !arity(1, 3) || !handle())
        return fail(std::string("usage: ") + syntax_.usage);
      for (std::size_t i = 1; i < 3; ++i) {
        step_.slots.push_back(SlotValue{});
        if (i < args_.size() && !number(i, "enter value", std::numeric_limits<std::uint32_t>::max(),
                                        step_.slots.back().number)) {
          return false;
        }
      }
      ok = true;
      break;
    case StepKind::kPlayerGone:
      if (!arity(2, 2) || !handle()) return false;
      step_.slots.push_back(SlotValue{});
      ok = number(1, "value", std::numeric_limits<std::uint32_t>::max(), step_.slots.back().number);
      break;
    case StepKind::kJoin:
      ok = arity(7, 7) && name(0, step_.player) && keyword(1, kIdentWord) &&
           number16(args_[2], kIdentWord, step_.ident) && ident() && keyword(3, kLevelWord) &&
           number(4, kLevelWord, std::numeric_limits<std::uint32_t>::max(), step_.accessLevel) &&
           keyword(5, kShipWord) && shipNumber(6, step_.ship);
      break;
    case StepKind::kPart:
      ok = arity(1, 1) && name(0, step_.player);
      break;
    case StepKind::kMove:
      ok = arity(3, 3) && name(0, step_.player) && keyword(1, kShipWord) &&
           shipNumber(2, step_.ship);
      break;
    case StepKind::kBall:
      if (!arity(2, 2) || !handle()) return false;
      if (isWord(1, kFreeWord)) return true;
      ok = name(1, step_.player);
      break;
    case StepKind::kNote:
      if (!arity(1, 1)) return false;
      step_.text = args_[0].text;
      ok = true;
      break;
    case StepKind::kCommand:
      if (!arity(3, 3) || !handle() || !name(1, step_.player)) return false;
      step_.text = args_[2].text;
      ok = true;
      break;
    case StepKind::kEvent: {
      if (!arity(2, 2 + kEventSlotCount) || !handle()) return false;
      if (!number(1, "code", std::numeric_limits<std::uint32_t>::max(), step_.code)) return false;
      const std::size_t given = args_.size();
      for (std::size_t i = 2; i < given; ++i) {
        if (!slot(i)) return false;
      }
      ok = true;
      break;
    }
    case StepKind::kUnload:
    case StepKind::kReload:
    case StepKind::kNothing:
      ok = arity(0, 0);
      break;
  }
  return ok;
}

ParsedLine Reader::read() {
  step_.kind = syntax_.kind;
  if (readArguments()) return ParsedLine{std::move(step_), ""};
  return ParsedLine{Step{}, error_};
}

}  // namespace

std::string writtenName(const std::string& name) {
  const bool bare = !name.empty() && name != kFreeWord && !isDigit(name.front()) &&
                    name.find_first_of(" #\"\\") == std::string::npos;
  return bare ? name : quoteText(name);
}

std::string referenceName(SlotHolds kind, const std::string& player) {
  if (kind == SlotHolds::kPlayer) {
    std::string reference = kPlayerMark + writtenName(player);
    for (const NamedRecord& named : kNamedRecords) {
      if (reference == named.word) return kPlayerMark + quoteText(player);  // &"ball", a player
    }
    return reference;
  }
  for (const NamedRecord& named : kNamedRecords) {
    if (named.kind == kind) return named.word;
  }
  return "";
}

LanguageWords languageWords() {
  LanguageWords words;
  for (const Syntax& syntax : kSyntax) words.steps.emplace_back(syntax.word);
  for (const char* keyword : kKeywords) words.keywords.emplace_back(keyword);
  for (const NamedRecord& named : kNamedRecords) words.references.emplace_back(named.word);
  words.references.emplace_back(1, kPlayerMark);
  words.references.emplace_back(kQuotedPlayerMark);
  return words;
}

ParsedLine parseLine(std::string_view line) {
  std::vector<Token> tokens;
  std::string error = tokenize(line, tokens);
  if (!error.empty()) return ParsedLine{Step{}, error};
  if (tokens.empty()) return ParsedLine{};
  const Token& first = tokens.front();
  for (const Syntax& syntax : kSyntax) {
    if (first.quoted || first.text != syntax.word) continue;
    tokens.erase(tokens.begin());
    return Reader(syntax, std::move(tokens)).read();
  }
  return ParsedLine{Step{}, "unknown step '" + first.text + "'"};
}

}  // namespace host
