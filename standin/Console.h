#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

// The stand-in's console window, when it was given one: whether to wait before it closes, and
// UTF-8 shown as letters on it (names are converted at the system's boundary by hostkit/WideText).
namespace host {

// What the console reports about the process: how many processes share its console (0: it has
// none), and whether standard input and standard output are that console.
struct ConsoleView {
  unsigned long processes = 0;
  bool inputIsConsole = false;
  bool outputIsConsole = false;
};

// True when the host was started alone in a console of its own (a double-click in Explorer, or a
// scenario dropped on it), which closes the moment the host ends: then it waits for Enter, so its
// words can be read. Never from a Command Prompt or a script (2 or more processes), nor with either
// stream redirected (Enter could not be typed, or nobody would see the prompt).
bool waitsBeforeClosing(const ConsoleView& console);

// What this process's console reports; all zero and false where there is no console API.
ConsoleView consoleView();

// "Press Enter to close this window." on `out` (the console window, when the host waits), then
// reads `in` up to and including a line end, or to its end.
void waitForEnter(std::FILE* in, std::ostream& out);

// Shows the UTF-8 that the host writes to std::cout and std::cerr as the letters it stands for on a
// console window, whatever the console's code page: while this lives, a stream that is a console
// writes through WriteConsoleW, and its own buffer is given back after. Files and pipes get the
// UTF-8 bytes as they are. Does nothing where there is no console API.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  // Before the buffers: the constructor's initialisers of output_ and error_ set them.
  std::streambuf* previousOutput_ = nullptr;
  std::streambuf* previousError_ = nullptr;
  std::unique_ptr<std::streambuf> output_;  // null when standard output is no console
  std::unique_ptr<std::streambuf> error_;   // null when standard error is no console
};

}  // namespace host
