#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "standin/Transcript.h"
#include "standin/World.h"

// The host's reading of a scenario: line by line, each step applied to the world as soon as it is
// read, up to the end of the input or the first line that cannot be read or applied.
namespace host {

// The most bytes that a scenario line may hold before its LF (a CR before the LF counts); a real
// line is under 100. A longer line is refused once its byte 4097 is read, so no more is held.
inline constexpr std::size_t kMaxLineBytes = 4096;

// The lines of a C stream, read byte by byte so that a read error (the stream's error flag and
// errno) is told apart from the end of the input, and no line is held beyond kMaxLineBytes; or the
// lines of bytes held in memory (a scenario built into the program), which never fail to read.
class LineReader {
 public:
  enum class Result { kLine, kEnd, kTooLong, kReadFailed };

  explicit LineReader(std::FILE* file) : file_(file) {}
  // `bytes` must outlive the reader.
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

  // The next line without its LF; the last line needs none. After kTooLong the line holds its first
  // kMaxLineBytes bytes and the stream stands right after the byte that broke the bound; after
  // kReadFailed, error() gives the system's words.
  Result next(std::string& line);
  const std::string& error() const { return error_; }

 private:
  int nextByte();  // the next byte as an unsigned char, or EOF at the end or on an error

  std::FILE* file_ = nullptr;  // null: the input is bytes_
  std::string_view bytes_;
  std::size_t at_ = 0;  // the next byte of bytes_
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

// `name` is the scenario's name as messages show it (the caller escapes it). A UTF-8 byte-order
// mark before the first line (as Notepad writes one) is no part of that line; a UTF-16 one refuses
// the file at line 1. A write of the transcript that fails stops the replay after the step that
// made it.
ReplayEnd replay(LineReader& input, const std::string& name, World& world,
                 const TranscriptWriter& transcript);
ReplayEnd replay(std::FILE* input, const std::string& name, World& world,
                 const TranscriptWriter& transcript);

}  // namespace host
