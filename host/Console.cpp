/*
 * Decides whether the program should wait for Enter before its console window closes. On Windows
 * it also converts text between UTF-8 and UTF-16, and switches the console's output code page to
 * UTF-8 for as long as a Utf8Console lives, giving the old one back when it is destroyed. On other
 * systems consoleView returns an empty-brace ConsoleView and the code page helpers do nothing.
 */
#include "host/Console.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace host {

// A count of 2, as when a shell shares the console, gives false, and so does input or output
// redirected away from the console.
bool waitsBeforeClosing(const ConsoleView& console) {
  return console.processes == 1 && console.inputIsConsole && console.outputIsConsole;
}

void waitForEnter() {
  std::fputs("Press Enter to close this window.\n", stdout);
  std::fflush(stdout);
  std::clearerr(stdin);  // a scenario typed on the console ('-') left it at its end
  int c = 0;
  // Drops every character up to the first line end; EOF also ends the loop, so closed input cannot
  // hang it.
  while ((c = std::getchar()) != EOF && c != '\n') {
  }
}

#if defined(_WIN32)

std::string toUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call, without a buffer, returns the byte count needed; the second fills the buffer.
  // The size is passed explicitly, so embedded NUL bytes are converted and no terminator is added.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring toWide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

namespace {
bool isConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}
}  // namespace

ConsoleView consoleView() {
  // GetConsoleProcessList returns the full count even when it exceeds the buffer, so two entries
  // are enough to tell one process from more.
  DWORD processes[2];  // only whether there is more than one matters
  return ConsoleView{GetConsoleProcessList(processes, 2), isConsole(STD_INPUT_HANDLE),
                     isConsole(STD_OUTPUT_HANDLE)};
}

namespace {
// The console's output code page before it was made UTF-8; 0 when nothing was changed.
unsigned int useUtf8Output() {
  const UINT current = GetConsoleOutputCP();  // 0 without a console
  // Returning 0 when there is no console, when it is already UTF-8, or when the switch fails
  // leaves giveBackOutput with nothing to restore.
  if (current == 0 || current == CP_UTF8 || SetConsoleOutputCP(CP_UTF8) == 0) return 0;
  return current;
}
void giveBackOutput(unsigned int codePage) {
  if (codePage != 0) SetConsoleOutputCP(codePage);
}
}  // namespace

#else

ConsoleView consoleView() {
  return ConsoleView{};
}

namespace {
unsigned int useUtf8Output() {
  return 0;
}
void giveBackOutput(unsigned int /*codePage*/) {}
}  // namespace

#endif

Utf8Console::Utf8Console() : previous_(useUtf8Output()) {}
Utf8Console::~Utf8Console() {
  giveBackOutput(previous_);
}

}  // namespace host
