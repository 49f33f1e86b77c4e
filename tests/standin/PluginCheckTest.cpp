#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "standin/ExampleGame.h"
#include "standin/PluginCheck.h"
#include "standin/Sha256.h"

namespace host {
namespace {

// "LINE: expected|got", a side without the line as "-", or "same".
std::string differenceOf(std::string_view expected, std::string_view got) {
  const std::optional<LineDifference> difference = firstDifference(expected, got);
  if (!difference) return "same";
  return std::to_string(difference->line) + ": " + difference->expected.value_or("-") + "|" +
         difference->got.value_or("-");
}

TEST(FirstDifference, NamesTheFirstLineThatDiffersAndWhatEachSideHasThere) {
  struct Case {
    std::string_view expected;
    std::string_view got;
    const char* difference;
  };
  // clang-format off
  const Case cases[] = {
      {"",          "",            "same"},
      {"a\nb\n",    "a\nb\n",      "same"},
      {"a\nb\n",    "a\nc\n",      "2: b|c"},
      {"a\nb\nc\n", "a\nx\ny\n",   "2: b|x"},
      {"a\nb\n",    "a\n",         "2: b|-"},   // the transcript ends early
      {"a\n",       "a\nb\n",      "2: -|b"},   // and goes on too long
      {"a\n",       "",            "1: a|-"},
      {"a\nb",      "a\nb\n",      "2: b|b"},   // only the last line's LF differs
      {"\n",        "x\n",         "1: |x"},    // an empty line is a line
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " / " + std::string(c.got));
    EXPECT_EQ(differenceOf(c.expected, c.got), c.difference);
  }
}

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << path;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Built in at build time from the very files that the golden test golden.example compares.
TEST(ExampleGame, IsTheExampleScenarioAndItsGoldenTranscriptByteForByte) {
  const std::string source = STRELLIX_SOURCE_DIR;
  EXPECT_EQ(kExampleScenario, fileBytes(source + "/examples/game.scn"));
  EXPECT_EQ(kExampleTranscript, fileBytes(source + "/tests/golden/example-game.out"));
}

// The published digests of the empty text, "abc" and a million 'a' (FIPS 180-2's examples); the
// last is read in more than one block.
TEST(Sha256, GivesThePublishedDigestsOfStreamsOfAnyLength) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    // One byte before them, read first: the digest is of the stream from where it stands (and
    // fmemopen takes no empty buffer).
    std::string bytes = "#" + c.bytes;
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fgetc(file), '#');
    const Digest digest = sha256(file);
    std::fclose(file);
    EXPECT_EQ(digest.hex, c.digest);
    EXPECT_EQ(digest.error, "");
  }
}

}  // namespace
}  // namespace host
