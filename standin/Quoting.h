#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Quoted texts, both ways and with one set of escapes: the scenario language reads them, the
// transcript writes them. Inside the quotes \\ and \" stand for themselves, \n \r \t for LF, CR
// and TAB, and \xHH (either case) for any byte. The transcript writes printable ASCII and every
// well-formed UTF-8 character from U+00A0 up as it is, so a text in any language reads as written;
// every other byte is written as \xHH in lowercase, byte by byte: a control byte (below 0x20,
// 0x7F), a C1 control (U+0080..U+009F, C2 80..C2 9F), an invisible character that hides or
// reorders text (U+FEFF, the zero-width and direction marks: see kInvisible) and what is not
// well-formed UTF-8. So no raw control, hidden or broken character reaches a terminal.
namespace host {

inline constexpr char kNoNulInText[] = "a text cannot hold a NUL byte";

// The value of a hex digit (0-9, a-f, A-F), or -1 for any other byte.
int hexDigit(char c);

// The length of the UTF-8 sequence that `lead` starts: 2 for 110xxxxx, 3 for 1110xxxx, 4 for
// 11110xxx; 0 for a byte that starts none (ASCII, a continuation byte 10xxxxxx, 11111xxx).
std::size_t utf8SequenceLength(unsigned char lead);

// The bytes of the character that starts at bytes[at] when it can be shown as written: 1 for
// printable ASCII (0x20 to 0x7E), 2 to 4 for a well-formed UTF-8 sequence of a visible character
// from U+00A0 up. 0 for a control character (below 0x20, 0x7F, U+0080 to U+009F), for an
// invisible one that hides or reorders text (U+FEFF, U+200B to U+200F, U+202A to U+202E...), and
// for a byte that starts no well-formed sequence: a continuation byte, a sequence cut short, an
// overlong form, a surrogate (U+D800 to U+DFFF) or anything above U+10FFFF. `at` is below
// bytes.size().
std::size_t printableLength(std::string_view bytes, std::size_t at);
// Whether every character of `bytes` can be shown as written (printableLength is never 0).
bool isPrintable(std::string_view bytes);

// `bytes` escaped as inside the transcript's quotes, without the quotes; `hexPrefix` comes before
// the two hex digits of a byte that has no escape of its own ("\\u00" for JSON).
std::string escapeText(std::string_view bytes, std::string_view hexPrefix = "\\x");
// "text": escapeText in double quotes.
std::string quoteText(std::string_view bytes, std::string_view hexPrefix = "\\x");

// `bytes` for a message that echoes what it was given: each byte that cannot be shown escaped as
// the transcript escapes it, every other character (quotes and backslashes too) as it is.
std::string shownBytes(std::string_view bytes);

// Reads the quoted text that starts at line[at] (the opening quote) into `text`; `at` ends after
// the closing quote. Returns why it cannot be read, or "" when it can. A NUL cannot be carried,
// raw or as \x00: the host's texts end at one.
std::string readQuoted(std::string_view line, std::size_t& at, std::string& text);

}  // namespace host
