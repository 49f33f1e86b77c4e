#include "standin/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "testkit/ScratchFolder.h"

namespace host {
namespace {

// The wait before the host ends, for what the console can report. Only a console of the host's own
// (one process: a double-click, a scenario dropped on it) with both streams on it waits.
TEST(Console, WaitsOnlyWhenAloneOnItsConsoleWithBothStreamsOnIt) {
  struct Row {
    const char* what;
    ConsoleView console;
    bool waits;
  };
  // clang-format off
  const Row rows[] = {
      {"started from Explorer or by a drop",       {1, true,  true},  true},
      {"from a Command Prompt or a script",        {2, true,  true},  false},
      {"from a prompt started by a script",        {3, true,  true},  false},
      {"no console (a service, or wine in a pipe)", {0, false, false}, false},
      {"alone, output to a file or a pipe",        {1, true,  false}, false},
      {"alone, input from a file or a pipe",       {1, false, true},  false},
      {"alone, both redirected",                   {1, false, false}, false},
      {"from a prompt, output redirected",         {2, true,  false}, false},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(waitsBeforeClosing(row.console), row.waits);
  }
}

// What a later read of `in` still finds.
std::string rest(std::FILE* in) {
  std::string left;
  for (int c = 0; (c = std::fgetc(in)) != EOF;) left += static_cast<char>(c);
  return left;
}

// The wait reads what the operator types up to and including Enter, and no further; input that
// ends without Enter ends the wait too.
TEST(Console, WaitTakesOneLineAfterThePrompt) {
  struct Row {
    const char* typed;
    const char* left;
  };
  const Row rows[] = {
      {"\nlater", "later"},
      {"ok then\nlater", "later"},
      {"no line end", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs(row.typed, in);
    std::rewind(in);
    std::ostringstream shown;
    waitForEnter(in, shown);
    EXPECT_EQ(shown.str(), "Press Enter to close this window.\n");
    EXPECT_EQ(rest(in), row.left);
    std::fclose(in);
  }
}

// A stream buffer that takes nothing: every write to a stream over it fails.
class Refusing final : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// The prompt is shown even after the transcript's writes failed on the same stream; when the
// prompt itself cannot be shown the host does not wait, and reads nothing of what is typed.
TEST(Console, WaitShowsItsPromptAfterAFailedWriteAndNeverWaitsUnseen) {
  struct Row {
    const char* what;
    bool failedBefore;  // an earlier write failed on `out`
    bool refuses;       // `out` can show nothing
    bool waits;
    const char* left;
  };
  // clang-format off
  const Row rows[] = {
      {"a stream that works",                 false, false, true,  "later"},
      {"a transcript's write failed before",  true,  false, true,  "later"},
      {"a stream that can show nothing",      false, true,  false, "\nlater"},
  };
  // clang-format on
  const std::string prompt = "Press Enter to close this window.\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs("\nlater", in);
    std::rewind(in);
    std::stringbuf shown;
    Refusing refusing;
    std::ostream out(row.refuses ? static_cast<std::streambuf*>(&refusing) : &shown);
    if (row.failedBefore) out.setstate(std::ios::badbit);
    EXPECT_EQ(waitForEnter(in, out), row.waits);
    EXPECT_EQ(shown.str(), row.refuses ? "" : prompt);
    EXPECT_EQ(rest(in), row.left);
    std::fclose(in);
  }
}

#if defined(_WIN32)
// A Utf16Buffer whose show() keeps what it is given, or fails.
class Recorded final : public Utf16Buffer {
 public:
  std::wstring text;
  bool fails = false;

 protected:
  bool show(const wchar_t* units, std::size_t count) override {
    if (fails) return false;
    text.append(units, count);
    return true;
  }
};

// What is shown after each piece is written and flushed, and then after finish(): a letter cut at a
// flush waits for its end, one cut at the very end is shown as U+FFFD instead of being lost, and
// text longer than one conversion is cut between letters.
TEST(Console, ShowsEachLetterWholeAndACutOneAtTheEndAsReplacement) {
  struct Row {
    const char* what;
    std::vector<std::string> pieces;
    std::wstring flushed;
    std::wstring finished;
  };
  const std::string a255(255, 'a');
  const std::wstring wideA255(255, L'a');
  const Row rows[] = {
      {"nothing written", {}, L"", L""},
      {"a letter cut by a flush", {"a\xD0", "\x96"}, L"a\x0416", L"a\x0416"},
      {"a letter cut at the end", {"ab\xD0"}, L"ab", L"ab\xFFFD"},
      {"letters across the end of a 256-byte conversion",
       {a255 + "\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80"},
       wideA255 + L"\x0416\x20AC\xD83D\xDE00",
       wideA255 + L"\x0416\x20AC\xD83D\xDE00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Recorded buffer;
    std::ostream out(&buffer);
    for (const std::string& piece : row.pieces) out << piece << std::flush;
    EXPECT_EQ(buffer.text, row.flushed);
    EXPECT_TRUE(buffer.finish());
    EXPECT_EQ(buffer.text, row.finished);
    EXPECT_TRUE(out.good());
  }
}

// WriteConsoleW fails on a handle that is no console (here a pipe): the stream over the console
// buffer fails, and the wait, which could show nobody its prompt, does not wait.
TEST(Console, AConsoleThatCannotBeWrittenFailsItsStreamAndIsNotWaitedOn) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  const std::unique_ptr<Utf16Buffer> console = consoleBuffer(writeEnd);
  std::ostream out(console.get());
  out << "a transcript line\n" << std::flush;
  EXPECT_TRUE(out.bad());
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  std::fputs("\nlater", in);
  std::rewind(in);
  EXPECT_FALSE(waitForEnter(in, out));
  EXPECT_EQ(rest(in), "\nlater");
  std::fclose(in);
  Recorded failing;
  failing.fails = true;
  std::ostream failed(&failing);
  failed << "x" << std::flush;
  EXPECT_TRUE(failed.bad());
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}
#endif

// A scenario typed on the console ('-') leaves standard input at its end; the wait still waits for
// the Enter typed after it, instead of taking that old end for one. The fixture is a file that a
// second stream appends to after the first met its end; under wine32's msvcrt the first stream
// then finds nothing of what was appended, so the Windows build leaves the test out.
#if !defined(_WIN32)
TEST(Console, WaitForgetsAnEndAlreadyMet) {
  const ScratchFolder scratch;
  const std::string input = (scratch.path() / "console-wait-input.txt").string();
  std::FILE* writer = std::fopen(input.c_str(), "wb");
  ASSERT_NE(writer, nullptr);
  std::FILE* in = std::fopen(input.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(std::fgetc(in), EOF);  // the scenario's end: the stream's end flag is set
  std::fputs("\nlater", writer);   // then the operator presses Enter
  std::fflush(writer);
  std::ostringstream shown;
  waitForEnter(in, shown);
  EXPECT_EQ(rest(in), "later");
  std::fclose(in);
  std::fclose(writer);
}
#endif

}  // namespace
}  // namespace host
