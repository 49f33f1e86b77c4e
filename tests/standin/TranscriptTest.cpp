#include "standin/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "standin/Quoting.h"

namespace host {
namespace {

// A text in the transcript shows every byte unambiguously, and text in any language as it was
// written; a message that echoes what it was given (shownBytes) escapes the same bytes and leaves
// quotes and backslashes as they are. Control characters, invisible ones and what is not
// well-formed UTF-8 are escaped byte by byte.
TEST(QuoteText, ShowsEveryByteUnambiguously) {
  struct Case {
    std::string bytes;
    const char* quoted;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
    {"",                      R"("")",                   ""},
    {R"(*setship 3)",         R"("*setship 3")",         R"(*setship 3)"},
    {R"(say "hi" \ bye)",     R"("say \"hi\" \\ bye")",  R"(say "hi" \ bye)"},
    {"a\tb\nc\rd",            R"("a\tb\nc\rd")",         R"(a\tb\nc\rd)"},
    {"\x01\x1f\x7f",          R"("\x01\x1f\x7f")",       R"(\x01\x1f\x7f)"},
    {"\x80\xe9\xff",          R"("\x80\xe9\xff")",       R"(\x80\xe9\xff)"},
    {"\xef\xbb\xbf" "bot",    R"("\xef\xbb\xbfbot")",    R"(\xef\xbb\xbfbot)"},
    // Letters of other scripts, 2 to 4 bytes each, as they are.
    {"Zoë Дмитрий 李 🚀",      R"("Zoë Дмитрий 李 🚀")",   "Zoë Дмитрий 李 🚀"},
    {"\"Дмитрий\"",           R"("\"Дмитрий\"")",        R"("Дмитрий")"},
    {"\xc2\xa0|\xed\x9f\xbf|\xee\x80\x80|\xf4\x8f\xbf\xbf",  // U+00A0, U+D7FF, U+E000, U+10FFFF
                              "\"\xc2\xa0|\xed\x9f\xbf|\xee\x80\x80|\xf4\x8f\xbf\xbf\"",
                              "\xc2\xa0|\xed\x9f\xbf|\xee\x80\x80|\xf4\x8f\xbf\xbf"},
    {"\xe2\x80\x8d",          "\"\xe2\x80\x8d\"",       "\xe2\x80\x8d"},  // U+200D: spelling
    // C1 controls (U+0080, U+0085, U+009F): byte by byte.
    {"\xc2\x80\xc2\x85\xc2\x9f", R"("\xc2\x80\xc2\x85\xc2\x9f")", R"(\xc2\x80\xc2\x85\xc2\x9f)"},
    // Invisible characters: U+200B, U+200F, U+202E, U+2066, U+FEFF, U+E0041.
    {"a\xe2\x80\x8b" "b\xe2\x80\x8f" "c\xe2\x80\xae" "d\xe2\x81\xa6",
     R"("a\xe2\x80\x8bb\xe2\x80\x8fc\xe2\x80\xaed\xe2\x81\xa6")",
     R"(a\xe2\x80\x8bb\xe2\x80\x8fc\xe2\x80\xaed\xe2\x81\xa6)"},
    {"\xf3\xa0\x81\x81",     R"("\xf3\xa0\x81\x81")",    R"(\xf3\xa0\x81\x81)"},
    // A continuation byte alone, a sequence cut short by a letter and by the end.
    {"\x80Д\xd0",             R"("\x80Д\xd0")",            R"(\x80Д\xd0)"},
    {"\xe6\x9d" "A\xf0\x9f\x9a",  R"("\xe6\x9dA\xf0\x9f\x9a")", R"(\xe6\x9dA\xf0\x9f\x9a)"},
    // Overlong forms of '/' and of U+00A0, surrogates, above U+10FFFF, five-byte leads.
    {"\xc0\xaf\xc1\xbf\xe0\x80\xaf\xe0\x82\xa0\xf0\x80\x80\xaf",
     R"("\xc0\xaf\xc1\xbf\xe0\x80\xaf\xe0\x82\xa0\xf0\x80\x80\xaf")",
     R"(\xc0\xaf\xc1\xbf\xe0\x80\xaf\xe0\x82\xa0\xf0\x80\x80\xaf)"},
    {"\xed\xa0\x80\xed\xbf\xbf", R"("\xed\xa0\x80\xed\xbf\xbf")", R"(\xed\xa0\x80\xed\xbf\xbf)"},
    {"\xf4\x90\x80\x80\xf5\x80\x80\x80\xf8\x88\x80\x80\x80",
     R"("\xf4\x90\x80\x80\xf5\x80\x80\x80\xf8\x88\x80\x80\x80")",
     R"(\xf4\x90\x80\x80\xf5\x80\x80\x80\xf8\x88\x80\x80\x80)"},
    {"\xf8\x90\x80\x80\xfc\x80\x90\x80\x80\x80",  // what U+10000 would be in five or six bytes
     R"("\xf8\x90\x80\x80\xfc\x80\x90\x80\x80\x80")",
     R"(\xf8\x90\x80\x80\xfc\x80\x90\x80\x80\x80)"},
    {" ~",                    R"(" ~")",                 R"( ~)"},
    {std::string("a\0b", 3),  R"("a\x00b")",             R"(a\x00b)"},
    {"DLL plugin cannot connect.  This plugin is out of date.",
     R"("DLL plugin cannot connect.  This plugin is out of date.")",
     "DLL plugin cannot connect.  This plugin is out of date."},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quoteText(c.bytes), c.quoted);
    EXPECT_EQ(shownBytes(c.bytes), c.shown);
  }
}

// The UTF-8 encoding of `code`, by the standard's table (no check of what `code` is).
std::string utf8(char32_t code) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code < 0x80) return std::string(1, byte(code));
  if (code < 0x800) return {byte(0xC0 | code >> 6), byte(0x80 | (code & 0x3F))};
  if (code < 0x10000) {
    return {byte(0xE0 | code >> 12), byte(0x80 | (code >> 6 & 0x3F)), byte(0x80 | (code & 0x3F))};
  }
  return {byte(0xF0 | code >> 18), byte(0x80 | (code >> 12 & 0x3F)),
          byte(0x80 | (code >> 6 & 0x3F)), byte(0x80 | (code & 0x3F))};
}

// Over every code point: its encoding is taken whole or escaped whole, and the code points escaped
// are exactly the controls, the invisible characters and the surrogates (whose encodings are not
// well-formed), in ranges of first and last. A decoding slip (a mask, a bound, a length) shows as a
// range here that is not in the list.
TEST(PrintableLength, TakesEveryCharacterButControlsInvisiblesAndSurrogatesWhole) {
  std::vector<std::pair<char32_t, char32_t>> escaped;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const std::string bytes = utf8(code);
    const std::size_t length = printableLength(bytes, 0);
    if (length == bytes.size()) continue;
    ASSERT_EQ(length, 0u) << "U+" << std::hex << static_cast<unsigned long>(code);
    if (!escaped.empty() && escaped.back().second + 1 == code) {
      escaped.back().second = code;
    } else {
      escaped.emplace_back(code, code);
    }
  }
  const std::vector<std::pair<char32_t, char32_t>> expected = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD},   {0x061C, 0x061C}, {0x180E, 0x180E},
      {0x200B, 0x200B}, {0x200E, 0x200F}, {0x2028, 0x202E},   {0x2060, 0x206F}, {0xD800, 0xDFFF},
      {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
  };
  EXPECT_EQ(escaped, expected);
}

// A character is read within the text's own bytes: each text here is cut from a buffer whose next
// byte would finish its last character, which is then escaped byte by byte.
TEST(PrintableLength, ReadsNoByteAfterItsText) {
  // clang-format off
  const struct {
    std::string_view buffer;
    const char* shown;  // of all the buffer's bytes but the last
  } cuts[] = {
      {"A\xd0\x94",         R"(A\xd0)"},
      {"A\xe6\x9d\x8e",     R"(A\xe6\x9d)"},
      {"A\xf0\x9f\x9a\x80", R"(A\xf0\x9f\x9a)"},
  };
  // clang-format on
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.shown);
    const std::string_view text = cut.buffer.substr(0, cut.buffer.size() - 1);
    EXPECT_EQ(printableLength(text, 1), 0u);
    EXPECT_EQ(shownBytes(text), cut.shown);
  }
}

TEST(FormatEntry, TextAndJsonCarryTheSameFields) {
  struct Case {
    Entry entry;
    const char* text;
    const char* json;
  };
  const Case cases[] = {
      {Entry{Direction::kIn,
             1,
             "Connect",
             {wordField("version", "6.6"), wordField("callback", "yes")}},
       "> 1 Connect version 6.6 callback yes",
       R"({"dir":"in","bot":1,"event":"Connect","version":"6.6","callback":"yes"})"},
      {Entry{Direction::kIn, 0, "Disconnect", {}}, "> 0 Disconnect",
       R"({"dir":"in","bot":0,"event":"Disconnect"})"},
      {Entry{
           Direction::kOut,
           4294967295u,
           "PlayerMessage",
           {numberField("to", 65535), labelField("name", "Ann"), textField("text", "*setship 1")}},
       "< 4294967295 PlayerMessage to 65535 Ann \"*setship 1\"",
       R"({"dir":"out","bot":4294967295,"event":"PlayerMessage","to":65535,"name":"Ann","text":"*setship 1"})"},
      {Entry{Direction::kOut,
             2,
             "Report",
             {textField("text", "q\"\\\n\x01\xe9"), numberField("p1", 7)}},
       "< 2 Report \"q\\\"\\\\\\n\\x01\\xe9\" p1 7",
       R"({"dir":"out","bot":2,"event":"Report","text":"q\"\\\n\u0001\u00e9","p1":7})"},
      {Entry{Direction::kHost,
             std::nullopt,
             "move",
             {labelField("name", "Ann"), numberField("ship", 2)}},
       "= move Ann ship 2", R"({"dir":"host","event":"move","name":"Ann","ship":2})"},
      {Entry{Direction::kNote, std::nullopt, "", {textField("text", "Ann \"wins\"\n")}},
       "# Ann \\\"wins\\\"\\n", R"({"dir":"note","text":"Ann \"wins\"\n"})"},
      {Entry{Direction::kOut, 2, "Report", {nullField("text")}}, "< 2 Report text null",
       R"({"dir":"out","bot":2,"event":"Report","text":null})"},
      {Entry{Direction::kOut, 2, "Report", {textField("text", "null")}}, "< 2 Report \"null\"",
       R"({"dir":"out","bot":2,"event":"Report","text":"null"})"},
      {Entry{Direction::kHost, std::nullopt, "unload", {}}, "= unload",
       R"({"dir":"host","event":"unload"})"},
      // A name in the text form as a scenario writes it (quoted with a blank inside), in JSON as
      // itself; UTF-8 as it is in both, a C1 control and a lone byte escaped byte by byte.
      {Entry{Direction::kHost,
             std::nullopt,
             "join",
             {nameLabelField("name", "Zoë Kim"), numberField("ident", 7)}},
       "= join \"Zoë Kim\" ident 7", R"({"dir":"host","event":"join","name":"Zoë Kim","ident":7})"},
      {Entry{Direction::kIn,
             1,
             "Command",
             {nameWordField("from", "Дмитрий"), textField("word", "привет\xc2\x85\xd0")}},
       "> 1 Command from Дмитрий \"привет\\xc2\\x85\\xd0\"",
       R"({"dir":"in","bot":1,"event":"Command","from":"Дмитрий","word":"привет\u00c2\u0085\u00d0"})"},
      {Entry{Direction::kNote, std::nullopt, "", {textField("text", "Дмитрий берёт мяч")}},
       "# Дмитрий берёт мяч", R"({"dir":"note","text":"Дмитрий берёт мяч"})"},
      {Entry{Direction::kOut, 3, "Event", {numberField("p0", 18446744073709551615u)}},
       "< 3 Event p0 18446744073709551615",
       R"({"dir":"out","bot":3,"event":"Event","p0":18446744073709551615})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatText(c.entry), c.text);
    EXPECT_EQ(formatJson(c.entry), c.json);
  }
}

TEST(TranscriptWriter, WritesOneLinePerEntryInTheChosenForm) {
  const Entry entries[] = {
      Entry{Direction::kIn, 1, "Leave", {}},
      Entry{Direction::kHost, std::nullopt, "part", {labelField("name", "Ann")}},
  };
  std::ostringstream text;
  std::ostringstream json;
  TranscriptWriter textWriter(text, false);
  TranscriptWriter jsonWriter(json, true);
  for (const Entry& entry : entries) {
    textWriter.write(entry);
    jsonWriter.write(entry);
  }
  EXPECT_EQ(text.str(), "> 1 Leave\n= part Ann\n");
  EXPECT_EQ(json.str(),
            "{\"dir\":\"in\",\"bot\":1,\"event\":\"Leave\"}\n"
            "{\"dir\":\"host\",\"event\":\"part\",\"name\":\"Ann\"}\n");
}

// A stream that takes `room` bytes and then fails as a full disk does; its flush fails with
// `flushError` (0: the flush fails without a system error, as a stream of the library may).
class FullSink : public std::streambuf {
 public:
  FullSink(std::size_t room, int flushError) : room_(room), flushError_(flushError) {}
  std::string taken;
  bool failFlush = false;

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::size_t took = std::min(room_ - taken.size(), static_cast<std::size_t>(count));
    taken.append(bytes, took);
    if (took < static_cast<std::size_t>(count)) errno = ENOSPC;
    return static_cast<std::streamsize>(took);
  }
  int_type overflow(int_type c) override {
    if (taken.size() == room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    taken += traits_type::to_char_type(c);
    return c;
  }
  int sync() override {
    if (!failFlush) return 0;
    if (flushError_ != 0) errno = flushError_;
    return -1;
  }

 private:
  std::size_t room_;
  int flushError_;
};

// The first write that fails is kept with the system's words, nothing is written after it, and
// the end's flush reports it again; a write that the stream takes but whose flush fails is lost
// too.
TEST(TranscriptWriter, KeepsTheFirstFailedWriteAndWritesNothingAfterIt) {
  const Entry leave{Direction::kIn, 1, "Leave", {}};
  const Entry part{Direction::kHost, std::nullopt, "part", {labelField("name", "Ann")}};
  struct Case {
    const char* what;
    std::size_t room;
    bool failFlush;
    int flushError;
    const char* error;
  };
  const Case cases[] = {
      {"no room for the second entry", 15, false, 0,
       "cannot write the transcript: No space left on device"},
      {"every flush fails", 100, true, EIO, "cannot write the transcript: Input/output error"},
      {"every flush fails without errno", 100, true, 0,
       "cannot write the transcript: the stream refused it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FullSink sink(c.room, c.flushError);
    std::ostream out(&sink);
    TranscriptWriter writer(out, false);
    writer.write(leave);
    EXPECT_FALSE(writer.failed());
    sink.failFlush = c.failFlush;
    errno = EBADF;  // left from before: not the reason of what fails next
    writer.write(part);
    writer.write(leave);
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.error(), c.error);
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.error(), c.error);
    EXPECT_EQ(sink.taken, c.failFlush ? "> 1 Leave\n= part Ann\n" : "> 1 Leave\n= par");
  }
  FullSink roomy(100, 0);
  std::ostream out(&roomy);
  TranscriptWriter writer(out, false);
  writer.write(leave);
  EXPECT_TRUE(writer.finish());
  EXPECT_FALSE(writer.failed());
}

}  // namespace
}  // namespace host
