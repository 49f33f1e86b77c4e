/*
 * Turns entries into single lines, either in the readable text form or as a JSON object, and
 * writes them through TranscriptWriter. The field constructors below fill the same Field struct in
 * different ways, and formatText and formatJson read one Entry differently: keys, labels, player
 * names and nulls each show their own way in each form. write and finish set errno to 0 just
 * before touching the stream, so that when checkStream sees a failure, streamFailure reports the
 * reason from that call.
 */
#include "standin/Transcript.h"

#include <cerrno>
#include <cstring>

#include "standin/Quoting.h"
#include "standin/Scenario.h"

namespace host {

namespace {

// kHost leaves the switch and gets "=" from the return after it, as does any value outside the
// enumerators.
const char* directionMark(Direction direction) {
  switch (direction) {
    case Direction::kIn:
      return ">";
    case Direction::kOut:
      return "<";
    case Direction::kNote:
      return "#";
    case Direction::kHost:
      break;
  }
  return "=";
}

const char* directionName(Direction direction) {
  switch (direction) {
    case Direction::kIn:
      return "in";
    case Direction::kOut:
      return "out";
    case Direction::kNote:
      return "note";
    case Direction::kHost:
      break;
  }
  return "host";
}

std::string jsonString(std::string_view bytes) {
  return quoteText(bytes, "\\u00");
}

}  // namespace

Field numberField(std::string key, std::uint64_t number) {
  return Field{Field::Kind::kNumber, std::move(key), "", number};
}
Field wordField(std::string key, std::string word) {
  return Field{Field::Kind::kWord, std::move(key), std::move(word), 0};
}
Field labelField(std::string key, std::string word) {
  return Field{Field::Kind::kLabel, std::move(key), std::move(word), 0};
}
Field textField(std::string key, std::string bytes) {
  return Field{Field::Kind::kText, std::move(key), std::move(bytes), 0};
}
Field nameWordField(std::string key, std::string name) {
  return Field{Field::Kind::kWord, std::move(key), std::move(name), 0, true};
}
Field nameLabelField(std::string key, std::string name) {
  return Field{Field::Kind::kLabel, std::move(key), std::move(name), 0, true};
}
Field nullField(std::string key) {
  return Field{Field::Kind::kNull, std::move(key), "", 0};
}
// A null pointer becomes a kNull field, so JSON writes null rather than the text "null"; otherwise
// the bytes are copied up to the terminating NUL.
Field referencedText(std::string key, const char* text) {
  return text == nullptr ? nullField(std::move(key)) : textField(std::move(key), text);
}

std::string formatText(const Entry& entry) {
  // A note shows only its first field's value, escaped but unquoted, and ignores any other field;
  // with no fields the line is "# " alone.
  if (entry.direction == Direction::kNote) {
    const std::string text = entry.fields.empty() ? "" : escapeText(entry.fields[0].value);
    return std::string(directionMark(entry.direction)) + " " + text;
  }
  std::string line = directionMark(entry.direction);
  if (entry.bot) line += " " + std::to_string(*entry.bot);
  line += " " + entry.event;
  for (const Field& field : entry.fields) {
    // The name flag affects only the word and label forms; a kText field always quotes its raw
    // value.
    const std::string value = field.name ? writtenName(field.value) : field.value;
    switch (field.kind) {
      case Field::Kind::kNumber:
        line += " " + field.key + " " + std::to_string(field.number);
        break;
      case Field::Kind::kWord:
        line += " " + field.key + " " + value;
        break;
      case Field::Kind::kLabel:
        line += " " + value;
        break;
      case Field::Kind::kText:
        line += " " + quoteText(field.value);
        break;
      case Field::Kind::kNull:
        line += " " + field.key + " null";
        break;
    }
  }
  return line;
}

std::string formatJson(const Entry& entry) {
  std::string line = "{\"dir\":\"" + std::string(directionName(entry.direction)) + "\"";
  if (entry.bot) line += ",\"bot\":" + std::to_string(*entry.bot);
  // A note's event is empty, so its JSON line has no "event" key.
  if (!entry.event.empty()) line += ",\"event\":" + jsonString(entry.event);
  for (const Field& field : entry.fields) {
    line += "," + jsonString(field.key) + ":";
    if (field.kind == Field::Kind::kNumber) {
      line += std::to_string(field.number);
    } else if (field.kind == Field::Kind::kNull) {
      line += "null";
    } else {
      line += jsonString(field.value);
    }
  }
  return line + "}";
}

void TranscriptWriter::write(const Entry& entry) {
  // After the first failure every later entry is dropped, so error() keeps the first reason.
  if (failed()) return;
  const std::string line = (json_ ? formatJson(entry) : formatText(entry)) + '\n';
  errno = 0;  // what the stream's write or flush sets is the reason
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
  checkStream();
}

bool TranscriptWriter::finish() {
  if (failed()) return false;
  errno = 0;
  out_.flush();
  checkStream();
  return !failed();
}

void TranscriptWriter::checkStream() {
  if (!out_) error_ = "cannot write the transcript: " + streamFailure();
}

std::string streamFailure() {
  // errno is read at once, before any other call here can change it.
  const int code = errno;
  return code != 0 ? std::strerror(code) : "the stream refused it";
}

}  // namespace host
