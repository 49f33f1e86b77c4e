#include "standin/Program.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "hostkit/PluginLibrary.h"
#include "standin/Files.h"
#include "standin/PluginCheck.h"
#include "standin/Quoting.h"
#include "standin/Replay.h"
#include "standin/Transcript.h"
#include "standin/World.h"

namespace host {

namespace {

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

// `words` are the loader's (PluginLibrary::error(), or a reload's kLoadFailed message), which
// hold the path too: both are shown with their control bytes escaped.
int loadFailed(PluginLibrary::Failure failure, const std::string& path, const std::string& words) {
  if (failure == PluginLibrary::Failure::kNoEntryPoint) {
    std::cerr << "strellix-host: " << shownBytes(path)
              << " is not a plug-in: it has no talk entry point\n";
  } else {
    std::cerr << "strellix-host: cannot load the plug-in " << shownBytes(path) << "\n";
  }
  std::cerr << "strellix-host: " << shownBytes(words) << "\n";
  return kBadPlugin;
}

// 0 once standard output has taken what was written to it (the usage, the version); else the
// system's words and kLostTranscript.
int shown() {
  errno = 0;
  std::cout.flush();
  if (std::cout) return kReplayed;
  std::cerr << "strellix-host: cannot write to standard output: " << streamFailure() << "\n";
  return kLostTranscript;
}

// Standard input is read as bytes (binary mode on Windows), so that a scenario read from '-' is the
// same bytes as the file opened by name: text mode would end it at a 0x1A byte and drop the CR of
// each CR LF.
#if defined(_WIN32)
void readStandardInputAsBytes() {
  _setmode(_fileno(stdin), _O_BINARY);
}
#else
void readStandardInputAsBytes() {}
#endif

int replayed(const ReplayEnd& end, const PluginLibrary& library, const std::string& plugin,
             TranscriptWriter& transcript) {
  switch (end.kind) {
    case ReplayEnd::Kind::kDone:
      break;
    case ReplayEnd::Kind::kBadLine:
      std::cerr << end.message << "\n";
      return kBadScenario;
    case ReplayEnd::Kind::kReadFailed:
      std::cerr << "strellix-host: " << end.message << "\n";
      return kBadScenario;
    case ReplayEnd::Kind::kLoadFailed:
      return loadFailed(library.failure(), plugin, end.message);
    case ReplayEnd::Kind::kWriteFailed:
      std::cerr << "strellix-host: " << end.message << "\n";
      return kLostTranscript;
  }
  if (!transcript.finish()) {
    std::cerr << "strellix-host: " << transcript.error() << "\n";
    return kLostTranscript;
  }
  return kReplayed;
}

// Opens the scenario named in `options` into `file` (left empty for standard input); false after
// saying why it cannot be opened, the name shown with its control bytes escaped.
bool openScenario(const Options& options, OwnedFile& file) {
  if (options.scenario == "-") return true;
  // A folder opens as a stream on some systems and then reads as empty: refused here.
  std::error_code ignored;
  if (std::filesystem::is_directory(systemPath(options.scenario), ignored)) {
    std::cerr << "strellix-host: cannot open " << shownBytes(options.scenario)
              << ": it is a folder\n";
    return false;
  }
  file = openForReading(options.scenario);
  if (!file) {
    const int why = errno;  // before shownBytes, which may allocate
    std::cerr << "strellix-host: cannot open " << shownBytes(options.scenario) << ": "
              << std::strerror(why) << "\n";
    return false;
  }
  return true;
}

// The replay that `options` ask for, once the command line is known to be right.
int replayScenario(Options& options, const std::string& startedAs) {
  if (options.plugin.empty()) options.plugin = besideProgram(startedAs, STRELLIX_PLUGIN_FILE);
  OwnedFile file;  // empty for standard input, which is left open
  if (!openScenario(options, file)) return kBadScenario;
  PluginLibrary library;
  if (!library.load(options.plugin)) {
    return loadFailed(library.failure(), options.plugin, library.error());
  }

  TranscriptWriter transcript(std::cout, options.json);
  ReplayEnd end;
  {
    World world(library, options.plugin, transcript);
    // The scenario's name as its messages show it ("NAME:LINE: ...", "cannot read NAME"), escaped
    // like every other word of the command line that the host echoes.
    const std::string name = options.scenario == "-" ? "stdin" : shownBytes(options.scenario);
    end = replay(file ? file.get() : stdin, name, world, transcript);
  }
  return replayed(end, library, options.plugin, transcript);
}

// --check: the report on standard output, its verdict as the exit status.
int checkPluginFile(const Options& options, const std::string& startedAs) {
  CheckRequest request{options.checked, besideProgram(startedAs, STRELLIX_PLUGIN_FILE),
                       STRELLIX_PLUGIN_FILE, STRELLIX_VERSION};
  if (request.given.empty()) request.given = request.besideHost;
  const CheckVerdict verdict = checkPlugin(request, std::cout);
  if (const int written = shown(); written != kReplayed) return written;
  switch (verdict) {
    case CheckVerdict::kWorks:
      break;
    case CheckVerdict::kCannotLoad:
      return kBadPlugin;
    case CheckVerdict::kWorksOtherwise:
      return kPluginDiffers;
  }
  return kReplayed;
}

int run(const std::vector<std::string>& args) {
  useBinaryStandardStreams();
  readStandardInputAsBytes();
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
  if (options.check) return checkPluginFile(options, args.empty() ? "" : args[0]);
  return replayScenario(options, args.empty() ? "" : args[0]);
}

}  // namespace

std::string usage() {
  std::string statuses = "Exit status:";
  for (const ExitStatus& entry : kExitStatuses) {
    statuses.append(entry.status == kReplayed ? " " : "; ")
        .append(std::to_string(entry.status))
        .append(" ")
        .append(entry.meaning);
  }
  return "usage: strellix-host [--plugin PATH] [--json] SCENARIO\n"
         "       strellix-host --check [PATH]\n"
         "       strellix-host --version | --help\n"
         "SCENARIO '-' reads standard input.\n" +
         wrapped(
             "--check tries the plug-in at PATH (a file, or the folder that holds it; without "
             "PATH the one beside this host) on the built-in example game, without starting a "
             "bot, and says whether the bots may be restarted with it.",
             79) +
         wrapped(statuses + ".", 79);
}

std::string readOptions(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--plugin") {
      if (i + 1 == args.size()) return "--plugin needs a path";
      options.plugin = args[++i];
    } else if (arg == "--check") {
      options.check = true;
      const bool pathFollows = i + 1 < args.size() && !args[i + 1].starts_with("-");
      if (pathFollows) options.checked = args[++i];
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;  // asked for the usage: the rest of the line does not matter
      return "";
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return "unknown option '" + shownBytes(arg) + "'";
    } else if (!options.scenario.empty()) {
      return "one scenario at a time: '" + shownBytes(options.scenario) + "' and '" +
             shownBytes(arg) + "' given";
    } else {
      options.scenario = arg;
    }
  }
  if (options.check && (!options.scenario.empty() || !options.plugin.empty() || options.json)) {
    return "--check takes one plug-in PATH and nothing else: no scenario, --plugin or --json";
  }
  if (!options.version && !options.check && options.scenario.empty()) return "no scenario given";
  return "";
}

int runHost(const std::vector<std::string>& args) {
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

int outOfMemory() {
  std::fputs("strellix-host: out of memory\n", stderr);
  return kOutOfMemory;
}

}  // namespace host
