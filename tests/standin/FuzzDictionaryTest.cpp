#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "standin/Quoting.h"
#include "standin/Scenario.h"

// The host fuzz target's dictionary (fuzz/host.dict) holds every word of the scenario language, so
// that a word added to the parser reaches the fuzzer: the step words, the keywords inside steps and
// the reference names of an event's slots, as the parser lists them (host::languageWords).
namespace {

using Words = std::set<std::string>;

// The bytes of a dictionary value (between its quotes), with libFuzzer's escapes \\ \" \xHH undone.
std::string unescape(std::string_view value) {
  std::string bytes;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '\\' || at + 1 == value.size()) {
      bytes += value[at];
    } else if (value[at + 1] == 'x' && at + 3 < value.size()) {
      bytes +=
          static_cast<char>(host::hexDigit(value[at + 2]) * 16 + host::hexDigit(value[at + 3]));
      at += 3;
    } else {
      bytes += value[++at];
    }
  }
  return bytes;
}

// The dictionary's values by kind, the part of an entry's name before its first '_'
// (step_bot="bot" is a "step"). An entry is NAME="VALUE" on a line of its own.
std::map<std::string, Words> dictionaryByKind() {
  std::map<std::string, Words> kinds;
  std::ifstream file(std::filesystem::path(STRELLIX_SOURCE_DIR) / "fuzz" / "host.dict");
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t underscore = line.find('_');
    const std::size_t equals = line.find("=\"");
    if (line.empty() || line[0] == '#' || underscore == std::string::npos ||
        equals == std::string::npos || underscore > equals || line.back() != '"') {
      continue;
    }
    kinds[line.substr(0, underscore)].insert(
        unescape(std::string_view(line).substr(equals + 2, line.size() - equals - 3)));
  }
  return kinds;
}

Words asSet(const std::vector<std::string>& words) {
  return {words.begin(), words.end()};
}

TEST(FuzzDictionary, HoldsEveryWordOfTheParser) {
  std::map<std::string, Words> dictionary = dictionaryByKind();
  const host::LanguageWords language = host::languageWords();

  // Both ways: a word of the parser missing here, or an entry that the parser no longer knows.
  EXPECT_EQ(dictionary["step"], asSet(language.steps)) << "step words: fuzz/host.dict";
  EXPECT_EQ(dictionary["keyword"], asSet(language.keywords)) << "keywords: fuzz/host.dict";
  EXPECT_EQ(dictionary["reference"], asSet(language.references)) << "references: fuzz/host.dict";
}

// The parser's list holds words that it acts on: each step word starts a step, and each reference
// fills an event's slot.
TEST(FuzzDictionary, TheParsersWordsAreTheOnesItReads) {
  const host::LanguageWords language = host::languageWords();
  for (const std::string& word : language.steps) {
    SCOPED_TRACE(word);
    EXPECT_EQ(host::parseLine(word).error.rfind("unknown step", 0), std::string::npos)
        << host::parseLine(word).error;
  }
  EXPECT_EQ(host::parseLine("bots").error, "unknown step 'bots'");
  for (const std::string& reference : language.references) {
    SCOPED_TRACE(reference);
    std::string slot = reference;
    if (reference == "&") slot += "Ann";                                 // &Ann
    if (!reference.empty() && reference.back() == '"') slot += "Ann\"";  // &"Ann"
    const std::string line = "event 1 99 " + slot;
    EXPECT_EQ(host::parseLine(line).error, "");
  }
}

}  // namespace
