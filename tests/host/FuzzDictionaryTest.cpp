#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "host/Scenario.h"

// The host fuzz target's dictionary (fuzz/host.dict) holds every word of the scenario language, so
// that a word added to the parser reaches the fuzzer. The words are read from the host's sources
// as the parser spells them: the step table's words, the keywords that steps expect (keyword(N,
// "WORD"), text == "WORD") and the reference names of an event's slots ("&NAME" and the '&' of a
// player).
namespace {

namespace fs = std::filesystem;

using Words = std::set<std::string>;

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every source file of host/, in one text.
std::string hostSources() {
  std::string text;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(STRELLIX_SOURCE_DIR) / "host")) {
    const fs::path extension = entry.path().extension();
    if (extension == ".cpp" || extension == ".h") text += readFile(entry.path());
  }
  return text;
}

// The first group of every match of `pattern` in `text`.
Words captures(const std::string& text, const char* pattern) {
  Words words;
  const std::regex expression(pattern);
  for (auto match = std::sregex_iterator(text.begin(), text.end(), expression);
       match != std::sregex_iterator(); ++match) {
    words.insert((*match)[1].str());
  }
  return words;
}

Words merged(Words a, const Words& b) {
  a.insert(b.begin(), b.end());
  return a;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a dictionary value (between its quotes), with libFuzzer's escapes \\ \" \xHH undone.
std::string unescape(std::string_view value) {
  std::string bytes;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '\\' || at + 1 == value.size()) {
      bytes += value[at];
    } else if (value[at + 1] == 'x' && at + 3 < value.size()) {
      bytes += static_cast<char>(hexValue(value[at + 2]) * 16 + hexValue(value[at + 3]));
      at += 3;
    } else {
      bytes += value[++at];
    }
  }
  return bytes;
}

// The dictionary's values by kind, the part of an entry's name before its first '_'
// (step_bot="bot" is a "step").
std::map<std::string, Words> dictionaryByKind() {
  std::map<std::string, Words> kinds;
  std::istringstream lines(readFile(fs::path(STRELLIX_SOURCE_DIR) / "fuzz" / "host.dict"));
  const std::regex entry(R"re(^([a-z0-9]+)_[a-z0-9_]*="(.*)"$)re");
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, entry))
      kinds[match[1].str()].insert(unescape(match[2].str()));
  }
  return kinds;
}

TEST(FuzzDictionary, HoldsEveryWordOfTheParser) {
  const std::string sources = hostSources();
  std::map<std::string, Words> dictionary = dictionaryByKind();

  const Words steps = captures(sources, R"re(\{"([a-z]+)",\s*StepKind::)re");
  const Words keywords = merged(captures(sources, R"re(keyword\(\s*\d+\s*,\s*"([a-z]+)"\s*\))re"),
                                captures(sources, R"re(text\s*[!=]=\s*"([a-z]+)")re"));
  const Words references =
      merged(captures(sources, R"re("(&[a-z]+)")re"), captures(sources, R"re('(&)')re"));

  // Both ways: a word of the parser missing here, or an entry that the parser no longer knows.
  EXPECT_EQ(dictionary["step"], steps) << "step words: fuzz/host.dict against host/";
  EXPECT_EQ(dictionary["keyword"], keywords) << "keywords: fuzz/host.dict against host/";
  EXPECT_EQ(dictionary["reference"], references) << "references: fuzz/host.dict against host/";
}

// The step entries are words that the parser acts on, so the source reading above finds real steps.
TEST(FuzzDictionary, StepEntriesAreStepsOfTheParser) {
  std::map<std::string, Words> dictionary = dictionaryByKind();
  ASSERT_FALSE(dictionary["step"].empty());
  for (const std::string& word : dictionary["step"]) {
    SCOPED_TRACE(word);
    EXPECT_EQ(host::parseLine(word).error.rfind("unknown step", 0), std::string::npos)
        << host::parseLine(word).error;
  }
  EXPECT_EQ(host::parseLine("bots").error, "unknown step 'bots'");
}

}  // namespace
