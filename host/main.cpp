// strellix-host: loads a plug-in library as the bot host does and replays a scenario against it,
// writing a transcript of every event in and out. Exit status: 0 done, 2 a scenario line (or the
// command line) could not be read or applied, 3 the plug-in could not be loaded.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/PluginLibrary.h"
#include "host/Replay.h"
#include "host/Transcript.h"
#include "host/World.h"

namespace {

constexpr int kBadScenario = 2;
constexpr int kBadPlugin = 3;

constexpr char kUsage[] =
    "usage: strellix-host [--plugin PATH] [--json] SCENARIO\n"
    "       strellix-host --version | --help\n"
    "SCENARIO '-' reads standard input.\n";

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

}  // namespace

int main(int argc, char** argv) {
  host::useBinaryStandardStreams();
  Options options;
  const std::string wrong = readOptions(argc, argv, options);
  if (!wrong.empty()) {
    std::cerr << "strellix-host: " << wrong << "\n" << kUsage;
    return kBadScenario;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "strellix-host " << STRELLIX_VERSION << "\n";
    return 0;
  }
  if (options.plugin.empty()) {
    options.plugin = host::besideProgram(argc > 0 ? argv[0] : "", STRELLIX_PLUGIN_FILE);
  }

  std::ifstream file;
  if (options.scenario != "-") {
    // A folder opens as a stream on some systems and then reads as empty: refused here.
    std::error_code ignored;
    if (std::filesystem::is_directory(options.scenario, ignored)) {
      std::cerr << "strellix-host: cannot open " << options.scenario << ": it is a folder\n";
      return kBadScenario;
    }
    file.open(options.scenario, std::ios::binary);
    if (!file) {
      std::cerr << "strellix-host: cannot open " << options.scenario << "\n";
      return kBadScenario;
    }
  }
  host::PluginLibrary library;
  if (!library.load(options.plugin)) return loadFailed(library, options.plugin);

  host::TranscriptWriter transcript(std::cout, options.json);
  host::World world(library, options.plugin, transcript);
  const std::string name = options.scenario == "-" ? "stdin" : options.scenario;
  std::istream& input = options.scenario == "-" ? std::cin : file;
  const host::ReplayEnd end = host::replay(input, name, world);
  if (end.kind == host::ReplayEnd::Kind::kBadLine) {
    std::cerr << end.message << "\n";
    return kBadScenario;
  }
  if (end.kind == host::ReplayEnd::Kind::kLoadFailed) return loadFailed(library, options.plugin);
  return 0;
}
