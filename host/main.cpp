// strellix-host: loads a plug-in library as the bot host does and replays a scenario against it,
// writing a transcript of every event in and out. Exit status: 0 done, 2 a scenario line (or the
// command line) could not be read or applied, or the scenario could not be opened or read, 3 the
// plug-in could not be loaded, 4 the transcript could not be written, 5 out of memory. Each
// failure has its message on standard error; nothing escapes main.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "host/PluginLibrary.h"
#include "host/Replay.h"
#include "host/Transcript.h"
#include "host/World.h"

namespace {

constexpr int kBadScenario = 2;
constexpr int kBadPlugin = 3;
constexpr int kLostTranscript = 4;
constexpr int kOutOfMemory = 5;

constexpr char kUsage[] =
    "usage: strellix-host [--plugin PATH] [--json] SCENARIO\n"
    "       strellix-host --version | --help\n"
    "SCENARIO '-' reads standard input.\n"
    "Exit status: 0 replayed; 2 a wrong command line, or a scenario that cannot be\n"
    "opened, read or applied; 3 the plug-in cannot be loaded; 4 the transcript\n"
    "cannot be written; 5 out of memory.\n";

struct Options {
  std::string plugin;
  std::string scenario;
  bool json = false;
  bool version = false;
  bool help = false;
};

// What is wrong with the command line, or "" when it can be used.
std::string readOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plugin") {
      if (i + 1 == argc) return "--plugin needs a path";
      options.plugin = argv[++i];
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

int loadFailed(const host::PluginLibrary& library, const std::string& path) {
  if (library.failure() == host::PluginLibrary::Failure::kNoEntryPoint) {
    std::cerr << "strellix-host: " << path << " is not a plug-in: it has no talk entry point\n";
  } else {
    std::cerr << "strellix-host: cannot load the plug-in " << path << "\n";
  }
  std::cerr << "strellix-host: " << library.error() << "\n";
  return kBadPlugin;
}

// 0 once standard output has taken what was written to it (the usage, the version); else the
// system's words and kLostTranscript.
int shown() {
  errno = 0;
  std::cout.flush();
  if (std::cout) return 0;
  std::cerr << "strellix-host: cannot write to standard output: " << host::streamFailure() << "\n";
  return kLostTranscript;
}

// The scenario file, closed at the end; standard input is left open.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScenarioFile = std::unique_ptr<std::FILE, FileCloser>;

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
      return loadFailed(library, plugin);
    case host::ReplayEnd::Kind::kWriteFailed:
      std::cerr << "strellix-host: " << end.message << "\n";
      return kLostTranscript;
  }
  if (!transcript.finish()) {
    std::cerr << "strellix-host: " << transcript.error() << "\n";
    return kLostTranscript;
  }
  return 0;
}

int run(int argc, char** argv) {
  host::useBinaryStandardStreams();
  Options options;
  const std::string wrong = readOptions(argc, argv, options);
  if (!wrong.empty()) {
    std::cerr << "strellix-host: " << wrong << "\n" << kUsage;
    return kBadScenario;
  }
  if (options.help) {
    std::cout << kUsage;
    return shown();
  }
  if (options.version) {
    std::cout << "strellix-host " << STRELLIX_VERSION << "\n";
    return shown();
  }
  if (options.plugin.empty()) {
    options.plugin = host::besideProgram(argc > 0 ? argv[0] : "", STRELLIX_PLUGIN_FILE);
  }

  ScenarioFile file;
  if (options.scenario != "-") {
    // A folder opens as a stream on some systems and then reads as empty: refused here.
    std::error_code ignored;
    if (std::filesystem::is_directory(options.scenario, ignored)) {
      std::cerr << "strellix-host: cannot open " << options.scenario << ": it is a folder\n";
      return kBadScenario;
    }
    file.reset(std::fopen(options.scenario.c_str(), "rb"));
    if (!file) {
      std::cerr << "strellix-host: cannot open " << options.scenario << ": " << std::strerror(errno)
                << "\n";
      return kBadScenario;
    }
  }
  host::PluginLibrary library;
  if (!library.load(options.plugin)) return loadFailed(library, options.plugin);

  host::TranscriptWriter transcript(std::cout, options.json);
  host::ReplayEnd end;
  {
    host::World world(library, options.plugin, transcript);
    const std::string name = options.scenario == "-" ? "stdin" : options.scenario;
    end = host::replay(file ? file.get() : stdin, name, world, transcript);
  }
  return replayed(end, library, options.plugin, transcript);
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // A transcript piped into a reader that has gone is a failed write (status 4), not a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("strellix-host: out of memory\n", stderr);
    return kOutOfMemory;
  }
}
