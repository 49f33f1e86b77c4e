#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "standin/Transcript.h"
#include "standin/World.h"

// The host's reading of a scenario: line by line, each step applied to the world as soon as it is
// read, up to the end of the input or the first line that cannot be read or applied.
namespace host {

// The most bytes that a scenario line may hold before its LF (a CR before the LF counts); a real
// line is under 100. A longer line is refused once its byte 4097 is read, so no more is held.
inline constexpr std::size_t kMaxLineBytes = 4096;

// The lines of a C stream, read byte by byte so that a read error (the stream's error flag and
// errno) is told apart from the end of the input, and no line is held beyond kMaxLineBytes.
class LineReader {
 public:
  enum class Result { kLine, kEnd, kTooLong, kReadFailed };

  explicit LineReader(std::FILE* file) : file_(file) {}

  // The next line without its LF; the last line needs none. After kTooLong the line holds its first
  // kMaxLineBytes bytes and the stream stands right after the byte that broke the bound; after
  // kReadFailed, error() gives the system's words.
  Result next(std::string& line);
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_;
  std::string error_;
};

struct ReplayEnd {
  enum class Kind { kDone, kBadLine, kLoadFailed, kReadFailed, kWriteFailed };
  Kind kind = Kind::kDone;
  // kBadLine: "NAME:LINE: why", the bytes of why that cannot be shown as written escaped as the
  // transcript escapes them (shownBytes); kLoadFailed: the loader's words; kReadFailed: "cannot
  // read NAME: " and the system's words; kWriteFailed: the transcript's error().
  std::string message;
};

// `name` is the scenario's name in messages. A UTF-8 byte-order mark before the first line (as
// Notepad writes one) is no part of that line; a UTF-16 one refuses the file at line 1. A write of
// the transcript that fails stops the replay after the step that made it.
ReplayEnd replay(std::FILE* input, const std::string& name, World& world,
                 const TranscriptWriter& transcript);

}  // namespace host
