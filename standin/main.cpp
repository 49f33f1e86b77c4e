// strellix-host: loads a plug-in library as the bot host does and replays a scenario against it,
// writing a transcript of every event in and out. Its exit statuses are kExitStatuses below, which
// --help prints. Each failure has its message on standard error; nothing escapes main.
// Names are UTF-8 inside the host. On Windows the command line is read as UTF-16 (wmain) and every
// name goes to the system as UTF-16, so a folder or file named in any letters works; the transcript
// and messages are UTF-8 bytes, shown as letters on a console window (standin/Console.h). Started
// alone in a console window of its own (a double-click), the host waits for Enter before it ends.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/PluginLibrary.h"
#include "hostkit/WideText.h"
#include "standin/Console.h"
#include "standin/Replay.h"
#include "standin/Transcript.h"
#include "standin/World.h"

namespace {

constexpr int kReplayed = 0;
constexpr int kBadScenario = 2;
constexpr int kBadPlugin = 3;
constexpr int kLostTranscript = 4;
constexpr int kOutOfMemory = 5;

struct ExitStatus {
  int status;
  const char* meaning;
};
// Every status that the host ends with, as --help lists them.
constexpr ExitStatus kExitStatuses[] = {
    {kReplayed, "replayed"},
    {kBadScenario, "a wrong command line, or a scenario that cannot be opened, read or applied"},
    {kBadPlugin, "the plug-in cannot be loaded"},
    {kLostTranscript, "the transcript cannot be written"},
    {kOutOfMemory, "out of memory"},
};

// `text` broken at its blanks into lines of at most `width` bytes (a longer word stands alone on
// its line), each ending in LF.
std::string wrapped(const std::string& text, std::size_t width) {
  std::string lines;
  std::size_t lineStart = 0;
  for (std::size_t wordStart = 0; wordStart < text.size();) {
    const std::size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
    const std::string_view word(text.data() + wordStart, wordEnd - wordStart);
    if (lines.size() > lineStart) {
      const bool fits = lines.size() - lineStart + 1 + word.size() <= width;
      lines += fits ? " " : "\n";
      if (!fits) lineStart = lines.size();
    }
    lines += word;
    wordStart = wordEnd + 1;
  }
  return lines + "\n";
}

// The usage, which lists kExitStatuses in lines that fit an 80-column window.
std::string usage() {
  std::string statuses = "Exit status:";
  for (const ExitStatus& entry : kExitStatuses) {
    statuses.append(entry.status == kReplayed ? " " : "; ")
        .append(std::to_string(entry.status))
        .append(" ")
        .append(entry.meaning);
  }
  return "usage: strellix-host [--plugin PATH] [--json] SCENARIO\n"
         "       strellix-host --version | --help\n"
         "SCENARIO '-' reads standard input.\n" +
         wrapped(statuses + ".", 79);
}

struct Options {
  std::string plugin;
  std::string scenario;
  bool json = false;
  bool version = false;
  bool help = false;
};

// What is wrong with the command line, or "" when it can be used.
std::string readOptions(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--plugin") {
      if (i + 1 == args.size()) return "--plugin needs a path";
      options.plugin = args[++i];
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;  // asked for the usage: the rest of the line does not matter
      return "";
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return "unknown option '" + arg + "'";
    } else if (!options.scenario.empty()) {
      return "one scenario at a time: '" + options.scenario + "' and '" + arg + "' given";
    } else {
      options.scenario = arg;
    }
  }
  if (!options.version && options.scenario.empty()) return "no scenario given";
  return "";
}

// `words` are the loader's (PluginLibrary::error(), or a reload's kLoadFailed message).
int loadFailed(host::PluginLibrary::Failure failure, const std::string& path,
               const std::string& words) {
  if (failure == host::PluginLibrary::Failure::kNoEntryPoint) {
    std::cerr << "strellix-host: " << path << " is not a plug-in: it has no talk entry point\n";
  } else {
    std::cerr << "strellix-host: cannot load the plug-in " << path << "\n";
  }
  std::cerr << "strellix-host: " << words << "\n";
  return kBadPlugin;
}

// 0 once standard output has taken what was written to it (the usage, the version); else the
// system's words and kLostTranscript.
int shown() {
  errno = 0;
  std::cout.flush();
  if (std::cout) return kReplayed;
  std::cerr << "strellix-host: cannot write to standard output: " << host::streamFailure() << "\n";
  return kLostTranscript;
}

// The scenario file, closed at the end; standard input is left open.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScenarioFile = std::unique_ptr<std::FILE, FileCloser>;

// A UTF-8 name as the system's file functions take it: UTF-16 on Windows, the bytes elsewhere.
#if defined(_WIN32)
std::FILE* openForReading(const std::string& name) {
  return _wfopen(host::toWide(name).c_str(), L"rb");
}
std::filesystem::path systemPath(const std::string& name) {
  return host::toWide(name);
}
#else
std::FILE* openForReading(const std::string& name) {
  return std::fopen(name.c_str(), "rb");
}
std::filesystem::path systemPath(const std::string& name) {
  return name;
}
#endif

int replayed(const host::ReplayEnd& end, const host::PluginLibrary& library,
             const std::string& plugin, host::TranscriptWriter& transcript) {
  switch (end.kind) {
    case host::ReplayEnd::Kind::kDone:
      break;
    case host::ReplayEnd::Kind::kBadLine:
      std::cerr << end.message << "\n";
      return kBadScenario;
    case host::ReplayEnd::Kind::kReadFailed:
      std::cerr << "strellix-host: " << end.message << "\n";
      return kBadScenario;
    case host::ReplayEnd::Kind::kLoadFailed:
      return loadFailed(library.failure(), plugin, end.message);
    case host::ReplayEnd::Kind::kWriteFailed:
      std::cerr << "strellix-host: " << end.message << "\n";
      return kLostTranscript;
  }
  if (!transcript.finish()) {
    std::cerr << "strellix-host: " << transcript.error() << "\n";
    return kLostTranscript;
  }
  return kReplayed;
}

// `args` are the command line's words in UTF-8, the program's own first.
int run(const std::vector<std::string>& args) {
  host::useBinaryStandardStreams();
  Options options;
  const std::string wrong = readOptions(args, options);
  if (!wrong.empty()) {
    std::cerr << "strellix-host: " << wrong << "\n" << usage();
    return kBadScenario;
  }
  if (options.help) {
    std::cout << usage();
    return shown();
  }
  if (options.version) {
    std::cout << "strellix-host " << STRELLIX_VERSION << "\n";
    return shown();
  }
  if (options.plugin.empty()) {
    options.plugin = host::besideProgram(args.empty() ? "" : args[0], STRELLIX_PLUGIN_FILE);
  }

  ScenarioFile file;
  if (options.scenario != "-") {
    // A folder opens as a stream on some systems and then reads as empty: refused here.
    std::error_code ignored;
    if (std::filesystem::is_directory(systemPath(options.scenario), ignored)) {
      std::cerr << "strellix-host: cannot open " << options.scenario << ": it is a folder\n";
      return kBadScenario;
    }
    file.reset(openForReading(options.scenario));
    if (!file) {
      std::cerr << "strellix-host: cannot open " << options.scenario << ": " << std::strerror(errno)
                << "\n";
      return kBadScenario;
    }
  }
  host::PluginLibrary library;
  if (!library.load(options.plugin)) {
    return loadFailed(library.failure(), options.plugin, library.error());
  }

  host::TranscriptWriter transcript(std::cout, options.json);
  host::ReplayEnd end;
  {
    host::World world(library, options.plugin, transcript);
    const std::string name = options.scenario == "-" ? "stdin" : options.scenario;
    end = host::replay(file ? file.get() : stdin, name, world, transcript);
  }
  return replayed(end, library, options.plugin, transcript);
}

int outOfMemory() {
  std::fputs("strellix-host: out of memory\n", stderr);
  return kOutOfMemory;
}

// The whole run: its exit status, with running out of memory anywhere as one of them.
int guarded(const std::vector<std::string>& args) {
#if !defined(_WIN32)
  // A transcript piped into a reader that has gone is a failed write (status 4), not a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  try {
    return run(args);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

// Runs the host and, when it was started alone in a console window that closes with it, waits for
// Enter so that what it wrote can be read.
int runAndShow(const std::vector<std::string>& args) {
  const host::Utf8Console console;
  const int status = guarded(args);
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
    return outOfMemory();
  }
  return runAndShow(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args;
  try {
    args.assign(argv, argv + argc);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
  return runAndShow(args);
}
#endif
