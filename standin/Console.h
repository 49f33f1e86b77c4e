#pragma once

#include <cstddef>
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
// reads `in` up to and including a line end, or to its end; true once it has waited. An earlier
// failed write (a lost transcript) does not swallow the prompt: `out`'s state is cleared first.
// When the prompt itself cannot be shown, it reads nothing and returns false: a window that waits
// without saying why would look hung.
bool waitForEnter(std::FILE* in, std::ostream& out);

#if defined(_WIN32)
// Shows the UTF-8 written to it as UTF-16 text through show(), when flushed. A UTF-8 sequence cut
// at a flush waits for its end, so that it is shown as one letter; finish() shows all that is
// left, a cut sequence as U+FFFD. Text is converted in a fixed buffer on the stack, so neither a
// flush nor finish() allocates. Its own class so that a test can give it its own show().
class Utf16Buffer : public std::streambuf {
 public:
  // Shows all that is pending; false when show() failed.
  bool finish() { return showPending(true); }

 protected:
  // Shows `count` UTF-16 units of `text`; false when they cannot be (they are dropped then).
  virtual bool show(const wchar_t* text, std::size_t count) = 0;

  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;  // -1, and the stream fails, when show() failed

 private:
  // Shows pending_ up to its last whole UTF-8 sequence, or all of it when `all`.
  bool showPending(bool all);
  std::string pending_;  // written, not yet shown
};

// A buffer that shows its text on the console `console` (a HANDLE) with WriteConsoleW. Over a
// handle that is no console (a file, a pipe: what a test gives it) every flush fails.
std::unique_ptr<Utf16Buffer> consoleBuffer(void* console);
#endif

// Shows the UTF-8 that the host writes to std::cout and std::cerr as the letters it stands for on a
// console window, whatever the console's code page: while this lives, a stream that is a console
// writes through WriteConsoleW (consoleBuffer). At its end what is still pending is shown (a cut
// UTF-8 sequence as U+FFFD) and each stream's own buffer is given back, with no allocation. Files
// and pipes get the UTF-8 bytes as they are. Does nothing where there is no console API.
class Utf8Console {
 public:
  Utf8Console();
#if defined(_WIN32)
  ~Utf8Console();
#else
  ~Utf8Console() = default;  // nothing was replaced
#endif
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
#if defined(_WIN32)
  // Before the buffers: the constructor's initialisers of output_ and error_ set them.
  std::streambuf* previousOutput_ = nullptr;
  std::streambuf* previousError_ = nullptr;
  std::unique_ptr<Utf16Buffer> output_;  // null when standard output is no console
  std::unique_ptr<Utf16Buffer> error_;   // null when standard error is no console
#endif
};

}  // namespace host
