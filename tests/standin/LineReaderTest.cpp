#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "standin/Quoting.h"
#include "standin/Replay.h"
#include "standin/Transcript.h"

namespace host {
namespace {

// A C stream over `bytes` (which must outlive it), as the host reads a scenario file.
std::FILE* streamOf(std::string& bytes) {
  return fmemopen(bytes.data(), bytes.size(), "rb");
}

// Each line that the reader gives, as "[bytes]", then how the reading ended.
std::string readAll(LineReader& reader) {
  std::string out;
  std::string line;
  LineReader::Result result = LineReader::Result::kLine;
  while ((result = reader.next(line)) == LineReader::Result::kLine) {
    out += "[" + quoteText(line) + "]";
  }
  return out + (result == LineReader::Result::kEnd ? " end" : " error");
}

// readAll of `bytes` read through a C stream, as a scenario file is.
std::string readAllFromStream(std::string bytes) {
  std::FILE* file = streamOf(bytes);
  LineReader reader(file);
  std::string out = readAll(reader);
  std::fclose(file);
  return out;
}

// readAll of `bytes` read from memory, as the example game built into the host is.
std::string readAllFromMemory(const std::string& bytes) {
  LineReader reader{std::string_view(bytes)};
  return readAll(reader);
}

TEST(LineReader, GivesEachLineWithoutItsLfAndTheLastOneWithoutAnLf) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    const char* lines;
  };
  const Case cases[] = {
      {"", " end"},
      {"\n", "[\"\"] end"},
      {"\n\n", "[\"\"][\"\"] end"},
      {"bot 1", "[\"bot 1\"] end"},
      {"bot 1\n", "[\"bot 1\"] end"},
      {"bot 1\nbot 2", "[\"bot 1\"][\"bot 2\"] end"},
      {"bot 1\r\nbot 2\r\n", "[\"bot 1\\r\"][\"bot 2\\r\"] end"},
      {"a\0b\n\xff\n"s, "[\"a\\x00b\"][\"\\xff\"] end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(readAllFromStream(c.bytes), c.lines);
    EXPECT_EQ(readAllFromMemory(c.bytes), c.lines);
  }
}

// The bound is met before more of the line is held: the reader stops right after the byte that
// breaks it, so a line of any length costs at most kMaxLineBytes.
TEST(LineReader, RefusesALineLongerThanTheBoundAsSoonAsItIsLonger) {
  for (const bool withLf : {false, true}) {
    SCOPED_TRACE(withLf ? "with an LF" : "at the end of the input");
    std::string longest(kMaxLineBytes, 'x');
    std::string bytes = longest + (withLf ? "\nbot 1\n" : "");
    std::FILE* file = streamOf(bytes);
    LineReader reader(file);
    std::string line;
    EXPECT_EQ(reader.next(line), LineReader::Result::kLine);
    EXPECT_EQ(line, longest);
    std::fclose(file);
  }
  std::string bytes = std::string(kMaxLineBytes + 1, 'x') + std::string(100, 'y') + "\n";
  {
    LineReader fromMemory{std::string_view(bytes)};
    std::string line;
    EXPECT_EQ(fromMemory.next(line), LineReader::Result::kTooLong);
    EXPECT_EQ(line.size(), kMaxLineBytes);
    EXPECT_EQ(fromMemory.next(line), LineReader::Result::kLine) << "the rest of the long line";
    EXPECT_EQ(line, std::string(100, 'y'));
  }
  std::FILE* file = streamOf(bytes);
  LineReader reader(file);
  std::string line;
  EXPECT_EQ(reader.next(line), LineReader::Result::kTooLong);
  EXPECT_EQ(line.size(), kMaxLineBytes);
  EXPECT_EQ(std::ftell(file), static_cast<long>(kMaxLineBytes + 1));
  std::fclose(file);
}

// /proc/self/mem opens, and reading its first bytes (an address that nothing maps) fails with EIO:
// a read error, never the end of the scenario.
TEST(LineReader, TellsAReadErrorFromTheEnd) {
  std::FILE* file = std::fopen("/proc/self/mem", "rb");
  if (file == nullptr) GTEST_SKIP() << "this system has no /proc/self/mem";
  LineReader reader(file);
  std::string line;
  EXPECT_EQ(reader.next(line), LineReader::Result::kReadFailed);
  EXPECT_EQ(reader.error(), std::strerror(EIO));
  std::fclose(file);
}

}  // namespace
}  // namespace host
