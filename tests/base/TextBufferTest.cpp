#include "base/TextBuffer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testkit/CharAllocations.h"

namespace strellix {
namespace {

std::string contents(const TextBuffer& buffer) {
  return std::string(buffer.text(), buffer.length());
}

// The invariants every live buffer keeps: a NUL right after the text, and the array that text()
// points into is exactly length() + 1 bytes. Call it right after the construction or change that
// made the array, while it is still the most recent one handed out.
void expectFreshExactArray(const TextBuffer& buffer) {
  ASSERT_NE(buffer.text(), nullptr);
  EXPECT_EQ(buffer.text()[buffer.length()], '\0');
  const charalloc::Last last = charalloc::last();
  EXPECT_EQ(last.address, static_cast<const void*>(buffer.text()))
      << "the buffer should hold the array that was just made for it";
  EXPECT_EQ(last.size, std::size_t{buffer.length()} + 1) << "no spare capacity";
}

struct NumberCase {
  std::uint32_t value;
  std::uint32_t radix;
  std::uint16_t minimumWidth;
  bool isSigned;
  const char* text;
};

TEST(NumberToText, GivesTheDocumentedTexts) {
  // clang-format off
  const NumberCase cases[] = {
    {0,           10, 0,  true,  "0"},
    {0,           10, 4,  true,  "0000"},
    {42,          10, 0,  true,  "42"},
    {42,          10, 5,  false, "00042"},
    {0xFFFFFFD6u, 10, 5,  true,  "-00042"},
    {0xFFFFFFD6u, 10, 0,  false, "4294967254"},
    {0xFFFFFFFFu, 10, 0,  true,  "-1"},
    {0x80000000u, 10, 0,  true,  "-2147483648"},
    {0xFFFFFFFFu, 16, 0,  false, "ffffffff"},
    {1023,        32, 0,  false, "vv"},
    {5,           2,  8,  false, "00000101"},
    // The edges of the limits: the longest texts and the widest padding.
    {0xFFFFFFFFu, 2,  0,  false, "11111111111111111111111111111111"},
    {0x80000000u, 2,  0,  true,  "-10000000000000000000000000000000"},
    {0x80000000u, 2,  32, true,  "-10000000000000000000000000000000"},
    {0,           2,  32, true,  "00000000000000000000000000000000"},
    {1,           10, 32, true,  "00000000000000000000000000000001"},
    {0xFFFFFFFFu, 10, 32, true,  "-00000000000000000000000000000001"},
    {31,          32, 1,  false, "v"},
    {42,          10, 2,  true,  "42"},  // a width the digits already reach adds nothing
  };
  // clang-format on
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "value " << c.value << " radix " << c.radix << " width "
                                      << c.minimumWidth << " signed " << c.isSigned);
    const TextBuffer text = numberToText(c.value, c.radix, c.minimumWidth, c.isSigned);
    EXPECT_EQ(contents(text), c.text);
    EXPECT_EQ(text.length(), std::strlen(c.text));
    EXPECT_FALSE(text.failed());
  }
}

// What std::to_chars writes, with zeros after the sign up to `width` digits.
std::string reference(std::uint32_t value, int radix, unsigned width, bool isSigned) {
  char digits[40];
  const std::to_chars_result end =
      isSigned
          ? std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(value), radix)
          : std::to_chars(digits, digits + sizeof digits, value, radix);
  std::string text(digits, end.ptr);
  const std::size_t signLength = text[0] == '-' ? 1 : 0;
  if (text.size() - signLength < width)
    text.insert(signLength, width - (text.size() - signLength), '0');
  return text;
}

TEST(NumberToText, AgreesWithToCharsInEveryRadix) {
  std::vector<std::uint32_t> values = {
      0, 1, 2, 31, 32, 33, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  std::mt19937 random(20240611);  // fixed seed: a failure repeats
  for (int i = 0; i < 400; ++i) values.push_back(static_cast<std::uint32_t>(random()));
  for (std::uint32_t shift = 0; shift < 32; ++shift) values.push_back(1u << shift);

  int mismatches = 0;
  for (std::uint32_t radix = 2; radix <= 32; ++radix) {
    // Powers of the radix and their neighbours: where the digit count changes.
    std::vector<std::uint32_t> all = values;
    for (std::uint64_t power = radix; power <= 0xFFFFFFFFu; power *= radix) {
      all.push_back(static_cast<std::uint32_t>(power - 1));
      all.push_back(static_cast<std::uint32_t>(power));
    }
    for (std::uint32_t value : all) {
      for (const bool isSigned : {false, true}) {
        for (const std::uint16_t width : {0, 1, 7, 32}) {
          const std::string want = reference(value, static_cast<int>(radix), width, isSigned);
          const std::string got = contents(numberToText(value, radix, width, isSigned));
          if (got != want && ++mismatches <= 10) {
            ADD_FAILURE() << "numberToText(" << value << ", " << radix << ", " << width << ", "
                          << isSigned << ") gave \"" << got << "\", std::to_chars \"" << want
                          << "\"";
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(NumberToText, RejectsArgumentsOutsideItsLimits) {
  struct Case {
    std::uint32_t value;
    std::uint32_t radix;
    std::uint16_t minimumWidth;
  };
  // clang-format off
  const Case cases[] = {
    {42, 0,           0},   // would divide by zero
    {42, 1,           0},   // would never end
    {0,  0,           0},   // rejected even where a zero would need no division
    {0,  1,           3},
    {42, 33,          0},   // a remainder of 32 would read past the digit alphabet
    {99, 36,          0},
    {42, 0xFFFFFFFFu, 0},
    {42, 10,          33},  // more zeros than a number ever needs
    {0,  10,          33},
    {42, 10,          0xFFFF},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "value " << c.value << " radix " << c.radix << " width " << c.minimumWidth);
    for (const bool isSigned : {false, true}) {
      const TextBuffer text = numberToText(c.value, c.radix, c.minimumWidth, isSigned);
      EXPECT_TRUE(text.failed());
      ASSERT_NE(text.text(), nullptr);
      EXPECT_EQ(text.length(), 0u);
      EXPECT_STREQ(text.text(), "");
    }
  }
}

TEST(TextBuffer, ConstructionsHoldTheirTextInAnExactArray) {
  struct Case {
    const char* name;
    TextBuffer (*make)();
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
    {"empty",              [] { return TextBuffer(); },                 ""},
    {"from empty text",    [] { return TextBuffer(""); },               ""},
    {"from null text",     [] { return TextBuffer(nullptr); },          ""},
    {"from text",          [] { return TextBuffer("*setship "); },      "*setship "},
    {"from bytes",         [] { return TextBuffer("abcdef", 3); },      "abc"},
    {"from zero",          [] { return TextBuffer(std::int32_t{0}); },  "0"},
    {"from negative",      [] { return TextBuffer(-42); },              "-42"},
    {"from lowest",        [] { return TextBuffer(INT32_MIN); },        "-2147483648"},
    {"from highest",       [] { return TextBuffer(INT32_MAX); },        "2147483647"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextBuffer buffer = c.make();
    EXPECT_EQ(contents(buffer), c.text);
    EXPECT_FALSE(buffer.failed());
    expectFreshExactArray(buffer);
  }
}

TEST(TextBuffer, EveryChangeMakesANewExactArray) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    void (*change)(TextBuffer&);
    std::string text;
  };
  // Each row starts from "abc".
  // clang-format off
  const Case cases[] = {
    {"append",            [](TextBuffer& b) { b.append("de", 2); },               "abcde"},
    {"prepend",           [](TextBuffer& b) { b.prepend("de", 2); },              "deabc"},
    {"assign",            [](TextBuffer& b) { b.assign("de", 2); },               "de"},
    {"append nothing",    [](TextBuffer& b) { b.append("de", 0); },               "abc"},
    {"prepend nothing",   [](TextBuffer& b) { b.prepend("de", 0); },              "abc"},
    {"assign nothing",    [](TextBuffer& b) { b.assign("de", 0); },               ""},
    {"append own text",   [](TextBuffer& b) { b.append(b.text(), b.length()); },  "abcabc"},
    {"prepend own tail",  [](TextBuffer& b) { b.prepend(b.text() + 1, 2); },      "bcabc"},
    {"assign own tail",   [](TextBuffer& b) { b.assign(b.text() + 1, 2); },       "bc"},
    {"append past a NUL", [](TextBuffer& b) { b.append("x\0y", 3); },             "abcx\0y"s},
    {"append a number",   [](TextBuffer& b) { b.appendNumber(-7); },              "abc-7"},
    {"append the lowest", [](TextBuffer& b) { b.appendNumber(INT32_MIN); },       "abc-2147483648"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuffer buffer("abc");
    const char* before = buffer.text();
    c.change(buffer);
    EXPECT_EQ(contents(buffer), c.text);
    EXPECT_NE(buffer.text(), before) << "a change must move the text to a new array";
    EXPECT_FALSE(buffer.failed());
    expectFreshExactArray(buffer);
  }
}

TEST(TextBuffer, BuildsTheShipCommand) {
  TextBuffer command("*setship ");
  command.appendNumber(1);
  EXPECT_STREQ(command.text(), "*setship 1");
  EXPECT_EQ(command.length(), 10u);
}

TEST(TextBuffer, CopyOwnsItsOwnArray) {
  TextBuffer original("abc");
  TextBuffer copy(original);
  EXPECT_NE(copy.text(), original.text());
  EXPECT_EQ(contents(copy), "abc");
  expectFreshExactArray(copy);
  copy.append("d", 1);
  original.assign("x", 1);
  EXPECT_EQ(contents(copy), "abcd");
  EXPECT_EQ(contents(original), "x");
}

// Running out of memory at each allocation in turn: the text is either complete or the buffer says
// it failed, and it never holds a null or a half-made text.
TEST(TextBuffer, RefusedArrayLeavesTheTextAsItWasAndSaysSo) {
  struct Case {
    const char* name;
    void (*change)(TextBuffer&);
  };
  // clang-format off
  const Case cases[] = {
    {"append",        [](TextBuffer& b) { b.append("de", 2); }},
    {"prepend",       [](TextBuffer& b) { b.prepend("de", 2); }},
    {"assign",        [](TextBuffer& b) { b.assign("de", 2); }},
    {"append number", [](TextBuffer& b) { b.appendNumber(5); }},
  };
  // clang-format on
  TextBuffer buffer("abc");
  const char* before = buffer.text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    charalloc::reset(1);
    c.change(buffer);
    charalloc::reset();
    EXPECT_TRUE(buffer.failed());
    EXPECT_EQ(buffer.text(), before) << "a refused change must keep the old array";
    EXPECT_EQ(contents(buffer), "abc");
  }
  buffer.append("d", 1);
  EXPECT_EQ(contents(buffer), "abcd");
  EXPECT_TRUE(buffer.failed()) << "failed() stays set, so a text built in steps is checked once";
}

// A change whose text would not fit a 32-bit length (with its NUL) fails before it asks for memory
// or reads a byte of its source, which here holds far fewer bytes than claimed.
TEST(TextBuffer, ChangeBeyondA32BitLengthFailsWithoutReadingOrAllocating) {
  struct Case {
    const char* name;
    void (*change)(TextBuffer&);
  };
  // clang-format off
  const Case cases[] = {
    {"append",  [](TextBuffer& b) { b.append("x", UINT32_MAX - 3); }},
    {"prepend", [](TextBuffer& b) { b.prepend("x", UINT32_MAX - 3); }},
    {"append to the longest", [](TextBuffer& b) { b.append("x", UINT32_MAX); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuffer buffer("abc");
    const char* before = buffer.text();
    charalloc::reset();
    c.change(buffer);
    EXPECT_EQ(charalloc::requests(), 0u);
    EXPECT_TRUE(buffer.failed());
    EXPECT_EQ(buffer.text(), before);
    EXPECT_EQ(contents(buffer), "abc");
  }
}

// Each row refuses the first array that the construction under test asks for.
TEST(TextBuffer, RefusedConstructionGivesAnEmptyFailedText) {
  struct Case {
    const char* name;
    TextBuffer (*make)();
  };
  // clang-format off
  const Case cases[] = {
    {"empty",        [] { charalloc::reset(1); return TextBuffer(); }},
    {"from text",    [] { charalloc::reset(1); return TextBuffer("abc"); }},
    {"from integer", [] { charalloc::reset(1); return TextBuffer(-42); }},
    {"number",       [] { charalloc::reset(1); return numberToText(42, 10, 0, true); }},
    {"copy",         [] { const TextBuffer source("abc"); charalloc::reset(1); return TextBuffer(source); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextBuffer buffer = c.make();
    charalloc::reset();
    EXPECT_TRUE(buffer.failed());
    ASSERT_NE(buffer.text(), nullptr);
    EXPECT_STREQ(buffer.text(), "");
    EXPECT_EQ(buffer.length(), 0u);
  }
}

}  // namespace
}  // namespace strellix
