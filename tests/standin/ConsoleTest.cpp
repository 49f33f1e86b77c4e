#include "standin/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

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
