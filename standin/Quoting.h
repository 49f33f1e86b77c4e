#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Quoted texts, both ways and with one set of escapes: the scenario language reads them, the
// transcript writes them. Inside the quotes \\ and \" stand for themselves, \n \r \t for LF, CR
// and TAB, and \xHH (either case) for any byte; the transcript writes every other byte below 0x20
// or from 0x7F as \xHH in lowercase, so its lines are printable ASCII.
namespace host {

inline constexpr char kNoNulInText[] = "a text cannot hold a NUL byte";

// The value of a hex digit (0-9, a-f, A-F), or -1 for any other byte.
int hexDigit(char c);

// `bytes` escaped as inside the transcript's quotes, without the quotes; `hexPrefix` comes before
// the two hex digits of a byte that has no escape of its own ("\\u00" for JSON).
std::string escapeText(std::string_view bytes, std::string_view hexPrefix = "\\x");
// "text": escapeText in double quotes.
std::string quoteText(std::string_view bytes, std::string_view hexPrefix = "\\x");

// `bytes` for a message that echoes what it was given: each byte below 0x20 or from 0x7F escaped
// as the transcript escapes it, every other byte (quotes and backslashes too) as it is, so no raw
// control byte or broken character reaches a terminal.
std::string shownBytes(std::string_view bytes);

// Reads the quoted text that starts at line[at] (the opening quote) into `text`; `at` ends after
// the closing quote. Returns why it cannot be read, or "" when it can. A NUL cannot be carried,
// raw or as \x00: the host's texts end at one.
std::string readQuoted(std::string_view line, std::size_t& at, std::string& text);

}  // namespace host
