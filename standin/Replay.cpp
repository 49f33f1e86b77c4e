/*
 * Replays a scenario one line at a time. LineReader yields lines from a C stream or from bytes in
 * memory. replay numbers the lines from 1, parses each one and applies its step to the world
 * before it reads the next. The first line that fails ends the replay: it cannot be read, is too
 * long or malformed, its step is refused, the load fails, or the transcript write made during the
 * step fails.
 */
#include "standin/Replay.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "standin/Quoting.h"
#include "standin/Scenario.h"

namespace host {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A UTF-16 file's first two bytes, little-endian (Notepad's "Unicode") and big-endian. Such a file
// is refused as a whole, before its bytes can be read as lines and echoed in a message.
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
}  // namespace

int LineReader::nextByte() {
  // For a stream, getc returns EOF both at the end and on an error, so next() tells the two apart
  // with ferror.
  if (file_ != nullptr) return std::getc(file_);
  if (at_ == bytes_.size()) return EOF;
  return static_cast<unsigned char>(bytes_[at_++]);
}

LineReader::Result LineReader::next(std::string& line) {
  line.clear();
  bool any = false;  // a byte of this line was read, so the end of the input ends a line
  while (true) {
    const int c = nextByte();
    if (c == EOF) {
      if (file_ != nullptr && std::ferror(file_) != 0) {
        error_ = std::strerror(errno);
        return Result::kReadFailed;
      }
      // An input that does not end in LF still yields its last line. "a\nb" gives two lines, then
      // kEnd; "a\n" gives one line, then kEnd.
      return any ? Result::kLine : Result::kEnd;
    }
    if (c == '\n') return Result::kLine;
    // The bound is checked before the byte is added. A 4097th byte that is not LF returns kTooLong
    // with 4096 bytes held.
    if (line.size() == kMaxLineBytes) return Result::kTooLong;
    any = true;
    line += static_cast<char>(c);
  }
}

ReplayEnd replay(std::FILE* input, const std::string& name, World& world,
                 const TranscriptWriter& transcript) {
  LineReader reader(input);
  return replay(reader, name, world, transcript);
}

ReplayEnd replay(LineReader& reader, const std::string& name, World& world,
                 const TranscriptWriter& transcript) {
  std::string line;
  for (std::uint64_t number = 1;; ++number) {
    const auto badLine = [&](const std::string& why) {
      std::string message = name;
      message.append(":").append(std::to_string(number)).append(": ").append(shownBytes(why));
      return ReplayEnd{ReplayEnd::Kind::kBadLine, std::move(message)};
    };
    const LineReader::Result read = reader.next(line);
    if (read == LineReader::Result::kEnd) return ReplayEnd{};
    if (read == LineReader::Result::kReadFailed) {
      return ReplayEnd{ReplayEnd::Kind::kReadFailed, "cannot read " + name + ": " + reader.error()};
    }
    // This comes before the kTooLong check, so a UTF-16 first line longer than the bound still
    // gets the UTF-16 message.
    if (number == 1 &&
        (line.starts_with(kUtf16LittleEndianMark) || line.starts_with(kUtf16BigEndianMark))) {
      return badLine("the file is UTF-16 text (Notepad's 'Unicode'); save it as UTF-8");
    }
    if (read == LineReader::Result::kTooLong) {
      return badLine("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    }
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    ParsedLine parsed = parseLine(line);
    if (!parsed.error.empty()) return badLine(parsed.error);
    const Outcome outcome = world.apply(parsed.step);
    // The transcript is checked before the outcome, so a failed write ends the replay even when
    // the step was also refused.
    if (transcript.failed()) return ReplayEnd{ReplayEnd::Kind::kWriteFailed, transcript.error()};
    if (outcome.kind == Outcome::Kind::kBadStep) return badLine(outcome.message);
    if (outcome.kind == Outcome::Kind::kLoadFailed) {
      return ReplayEnd{ReplayEnd::Kind::kLoadFailed, outcome.message};
    }
  }
}

}  // namespace host
