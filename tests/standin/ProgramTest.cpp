#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/Program.h"

namespace host {
namespace {

// What readOptions made of a command line, in one text: the error, or each field.
std::string readBack(const std::vector<std::string>& words) {
  std::vector<std::string> args{"strellix-host"};
  args.insert(args.end(), words.begin(), words.end());
  Options options;
  const std::string wrong = readOptions(args, options);
  if (!wrong.empty()) return "error: " + wrong;
  return "plugin=" + options.plugin + " scenario=" + options.scenario +
         (options.json ? " json" : "") + (options.version ? " version" : "") +
         (options.help ? " help" : "");
}

// The fields that a run reads; the messages of a wrong line and the usage are the golden rows'
// (tests/golden/command-line.rows), which see them through the program.
TEST(ReadOptions, TakesEachWordAsTheHostUsesIt) {
  struct Case {
    std::vector<std::string> words;
    const char* read;
  };
  // clang-format off
  const Case cases[] = {
      {{"game.scn", "--plugin", "p.dll"},       "plugin=p.dll scenario=game.scn"},
      {{"--json", "-"},                         "plugin= scenario=- json"},
      {{"--version"},                           "plugin= scenario= version"},
      {{"--version", "game.scn"},               "plugin= scenario=game.scn version"},
      // The word after --plugin is its path, even one that looks like an option.
      {{"--plugin", "--json", "game.scn"},      "plugin=--json scenario=game.scn"},
      {{"--plugin", "a.dll", "--plugin", "b.dll", "game.scn"},
                                                "plugin=b.dll scenario=game.scn"},
      // -h ends the reading, but a wrong word before it is still wrong.
      {{"--bogus", "-h"},                       "error: unknown option '--bogus'"},
      {{"game.scn", "--help", "--bogus"},       "plugin= scenario=game.scn help"},
      {{},                                      "error: no scenario given"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(readBack(c.words), c.read);
  }
}

}  // namespace
}  // namespace host
