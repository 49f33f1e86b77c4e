#pragma once

#include <string>
#include <vector>

// The stand-in host as a program: its command line, its usage, its exit statuses and the run with
// its failure messages. main only turns the system's command line into UTF-8 words, holds the
// console and calls runHost. Each failure is a message on standard error and one of the statuses
// below; nothing escapes runHost.
namespace host {

inline constexpr int kReplayed = 0;
inline constexpr int kBadScenario = 2;
inline constexpr int kBadPlugin = 3;
inline constexpr int kLostTranscript = 4;
inline constexpr int kOutOfMemory = 5;

struct ExitStatus {
  int status;
  const char* meaning;
};
// Every status that the host ends with, in the order and words that --help lists them.
inline constexpr ExitStatus kExitStatuses[] = {
    {kReplayed, "replayed"},
    {kBadScenario, "a wrong command line, or a scenario that cannot be opened, read or applied"},
    {kBadPlugin, "the plug-in cannot be loaded"},
    {kLostTranscript, "the transcript cannot be written"},
    {kOutOfMemory, "out of memory"},
};

// The usage that --help prints, and a wrong command line after its message: the command forms,
// then kExitStatuses in lines that fit an 80-column window.
std::string usage();

// What the command line asks for. An empty `plugin` means the library beside the program; a
// `scenario` of "-" means standard input.
struct Options {
  std::string plugin;
  std::string scenario;
  bool json = false;
  bool version = false;
  bool help = false;
};

// Reads `args` (the program's own name first) into `options`. Returns what is wrong with the
// command line, as the message that follows "strellix-host: ", or "" when it can be used; the
// words that it echoes are shownBytes, so no control byte reaches a terminal raw. --help or -h
// stops the reading: the rest of the line does not matter then.
std::string readOptions(const std::vector<std::string>& args, Options& options);

// The whole run for `args`, the command line's words in UTF-8 (the program's own first): its exit
// status, running out of memory anywhere included.
int runHost(const std::vector<std::string>& args);

// "strellix-host: out of memory" on standard error, written without allocating; kOutOfMemory.
int outOfMemory();

}  // namespace host
