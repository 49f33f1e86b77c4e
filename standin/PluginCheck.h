#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// strellix-host --check: whether a plug-in file may be put before the bots, found without starting
// any. It reports the file's full path and size, its version resource, its SHA-256 and whether it
// has the bytes of the plug-in beside this host; then it loads the file, plays the example game
// built into the host (standin/ExampleGame.h) and compares the transcript with this version's,
// unloads it, loads it again and plays once more. The report is a line per finding,
// "  what:      finding"; its last line is the verdict, one sentence that says whether the bots
// may be restarted and, if not, why. Paths and the loader's words are shown through shownBytes
// (UTF-8 as written, control bytes escaped), and lines of a transcript quoted and escaped, so no
// control byte reaches the console raw.
namespace host {

struct CheckRequest {
  std::string given;       // UTF-8: a plug-in file, or a folder that holds `pluginFile`
  std::string besideHost;  // the plug-in beside this host, whose bytes the file is compared with
  std::string pluginFile;  // the plug-in's file name (strellix.dll, libstrellix.so)
  std::string version;     // this host's version, whose transcript of the example is built in
};

enum class CheckVerdict {
  kWorks,           // loads, and plays the example as this version does, after a reload too
  kCannotLoad,      // no such file, not a library, or no talk entry point
  kWorksOtherwise,  // loads, but plays the example otherwise, or cannot play or load it again
};

// Writes the report to `out` and returns its verdict. Throws std::bad_alloc when memory runs out
// (the world's, also while the plug-in called back). A plug-in that crashes takes the host with
// it, as it would take the real host: nothing here can catch that.
CheckVerdict checkPlugin(const CheckRequest& request, std::ostream& out);

// The first line (counted from 1) in which `got` differs from `expected`. A line is its bytes
// without the LF; a side that has no such line holds nullopt. Nothing when the texts are equal.
struct LineDifference {
  std::size_t line = 0;
  std::optional<std::string> expected;
  std::optional<std::string> got;
};
std::optional<LineDifference> firstDifference(std::string_view expected, std::string_view got);

}  // namespace host
