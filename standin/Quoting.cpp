#include "standin/Quoting.h"

namespace host {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Characters that draw nothing but hide or reorder the text around them: a name could pass for
// another with one inside, and a byte-order mark inside a line would look like nothing at all.
// The zero-width non-joiner and joiner (U+200C, U+200D) are not among them: Persian and Indic
// words are spelled with them.
struct Range {
  char32_t first;
  char32_t last;
};
// clang-format off
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200B},    // zero-width space
    {0x200E, 0x200F},    // left-to-right and right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; direction embeddings and overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, direction isolates
    {0xFEFF, 0xFEFF},    // byte-order mark (zero-width no-break space)
    {0xFFF9, 0xFFFB},    // interlinear annotation marks
    {0xE0000, 0xE007F},  // tags
};
// clang-format on

bool isInvisible(char32_t code) {
  for (const Range& range : kInvisible) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

// Appends the escape of a byte that cannot stand for itself: \n \r \t, or `hexPrefix` and two
// hex digits.
void appendEscape(std::string& out, unsigned char byte, std::string_view hexPrefix) {
  if (byte == '\n') {
    out += "\\n";
  } else if (byte == '\r') {
    out += "\\r";
  } else if (byte == '\t') {
    out += "\\t";
  } else {
    out += hexPrefix;
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
  }
}

// `bytes` with each character that can be shown as it is, each other byte escaped; a quote or a
// backslash gets a backslash before it when `escapeQuotes` is set (inside a quoted text).
std::string escaped(std::string_view bytes, std::string_view hexPrefix, bool escapeQuotes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = printableLength(bytes, at);
    if (length == 0) {
      appendEscape(out, static_cast<unsigned char>(bytes[at++]), hexPrefix);
      continue;
    }
    if (escapeQuotes && (bytes[at] == '"' || bytes[at] == '\\')) out += '\\';
    out.append(bytes.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace

std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0xC0 || lead >= 0xF8) return 0;
  if (lead >= 0xF0) return 4;
  return lead >= 0xE0 ? 3 : 2;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t printableLength(std::string_view bytes, std::size_t at) {
  const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 0 || length > bytes.size() - at) return 0;
  char32_t code = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3Fu);
  }
  // The least character of each length: anything below is an overlong form, or for two bytes a C1
  // control (U+0080 to U+009F).
  constexpr char32_t kLeast[] = {0, 0, 0xA0, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < kLeast[length] || code > 0x10FFFF || surrogate || isInvisible(code)) return 0;
  return length;
}

bool isPrintable(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = printableLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string escapeText(std::string_view bytes, std::string_view hexPrefix) {
  return escaped(bytes, hexPrefix, true);
}

std::string quoteText(std::string_view bytes, std::string_view hexPrefix) {
  return "\"" + escapeText(bytes, hexPrefix) + "\"";
}

std::string shownBytes(std::string_view bytes) {
  return escaped(bytes, "\\x", false);
}

std::string readQuoted(std::string_view line, std::size_t& at, std::string& text) {
  ++at;
  while (at < line.size() && line[at] != '"') {
    const char c = line[at++];
    if (c == '\0') return kNoNulInText;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (at >= line.size()) break;
    const char e = line[at++];
    if (e == '\\' || e == '"') {
      text += e;
    } else if (e == 'n') {
      text += '\n';
    } else if (e == 'r') {
      text += '\r';
    } else if (e == 't') {
      text += '\t';
    } else if (e == 'x') {
      const int high = at < line.size() ? hexDigit(line[at]) : -1;
      const int low = at + 1 < line.size() ? hexDigit(line[at + 1]) : -1;
      if (high < 0 || low < 0) return "\\x needs two hex digits";
      if (high == 0 && low == 0) return kNoNulInText;
      text += static_cast<char>(high * 16 + low);
      at += 2;
    } else {
      return std::string("unknown escape \\") + e;
    }
  }
  if (at >= line.size()) return "unfinished text: no closing \"";
  ++at;
  return "";
}

}  // namespace host
