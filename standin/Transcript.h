#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The stand-in host's transcript: one entry per event into the plug-in, per event out of it, and
// per thing the host itself did, in the order they happened. Entries carry no times and no
// addresses, so two runs of one scenario give identical transcripts. The plug-in's texts are shown
// byte for byte, quoted, as escapeText shows them: printable ASCII and well-formed UTF-8 as they
// are, every other byte escaped.
namespace host {

enum class Direction { kIn, kOut, kHost, kNote };

// One named value of an entry. As text a field reads "key value"; a text field shows only its
// quoted value and a label only its value (the key names it in JSON). An absent value (an empty
// text reference) reads "key null" as text and is JSON's null, unlike the text "null".
struct Field {
  enum class Kind { kNumber, kWord, kLabel, kText, kNull };
  Kind kind = Kind::kWord;
  std::string key;
  std::string value;         // kWord, kLabel, kText (the raw bytes)
  std::uint64_t number = 0;  // kNumber
  // A player's name (kWord, kLabel): the text form writes it as a scenario does (writtenName:
  // "Zoë Kim" quoted, Ann bare), JSON as the name's own string.
  bool name = false;
};

Field numberField(std::string key, std::uint64_t number);
Field wordField(std::string key, std::string word);
Field labelField(std::string key, std::string word);
Field textField(std::string key, std::string bytes);
Field nameWordField(std::string key, std::string name);
Field nameLabelField(std::string key, std::string name);
Field nullField(std::string key);
// The bytes of a text that the plug-in references, or a null field for an empty reference.
Field referencedText(std::string key, const char* text);

struct Entry {
  Direction direction = Direction::kHost;
  std::optional<std::uint32_t> bot;  // the bot handle, for events in and out
  std::string event;
  std::vector<Field> fields;
};

// "> 1 Connect version 6.6 callback yes", "< 1 Report \"...\"", "= move Alice ship 2"; a note
// is "# " and its text field, escaped but not quoted.
std::string formatText(const Entry& entry);
// {"dir":"in","bot":1,"event":"Connect","version":"6.6","callback":"yes"}. Well-formed UTF-8 is
// written as it is (JSON's own encoding); each byte that escapeText escapes as \xHH is written as
// \u00HH instead (\u0001, \u007f, and \u00e9 for a lone byte 0xE9), so the line is valid JSON
// whatever the plug-in sent.
std::string formatJson(const Entry& entry);

// The system's words for a stream's failure just now: strerror(errno), or "the stream refused it"
// when errno is 0 (a stream may fail without a system call). Set errno to 0 before the operation.
std::string streamFailure();

// Writes entries, one line each ending in '\n', flushed at once so a live session shows them and a
// failed write (a full disk, a closed stream) is seen at the entry that met it. From the first
// failure on, nothing more is written: the transcript has lost an entry.
class TranscriptWriter {
 public:
  TranscriptWriter(std::ostream& out, bool json) : out_(out), json_(json) {}
  void write(const Entry& entry);
  // Flushes the stream once more (for what a later buffer may hold); false when it fails.
  bool finish();

  bool failed() const { return !error_.empty(); }
  // "cannot write the transcript: " and streamFailure() of the first write that failed.
  const std::string& error() const { return error_; }

 private:
  void checkStream();

  std::ostream& out_;
  bool json_;
  std::string error_;
};

}  // namespace host
