// strellix-host: loads a plug-in library as the bot host does and replays a scenario against it,
// writing a transcript of every event in and out. The program is standin/Program.h (its command
// line, usage, exit statuses and messages); this file is only what differs by system around it.
// On Windows the command line is read as UTF-16 (wmain) and turned into UTF-8 words here; the
// transcript and messages are UTF-8 bytes, shown as letters on a console window
// (standin/Console.h). Started alone in a console window of its own (a double-click), the host
// waits for Enter before it ends.

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "hostkit/WideText.h"
#include "standin/Console.h"
#include "standin/Program.h"

namespace {

// Runs the host and, when it was started alone in a console window that closes with it, waits for
// Enter so that what it wrote can be read.
int runAndShow(const std::vector<std::string>& args) {
  const host::Utf8Console console;
  const int status = host::runHost(args);
  if (host::waitsBeforeClosing(host::consoleView())) host::waitForEnter(stdin, std::cout);
  return status;
}

}  // namespace

#if defined(_WIN32)
// -municode: the command line as UTF-16, converted once here.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  try {
    for (int i = 0; i < argc; ++i) args.push_back(host::toUtf8(argv[i]));
  } catch (const std::bad_alloc&) {
    return host::outOfMemory();
  }
  return runAndShow(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args;
  try {
    args.assign(argv, argv + argc);
  } catch (const std::bad_alloc&) {
    return host::outOfMemory();
  }
  return runAndShow(args);
}
#endif
