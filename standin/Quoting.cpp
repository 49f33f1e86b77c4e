#include "standin/Quoting.h"

namespace host {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Appends the escape of a byte that cannot stand for itself (\n \r \t, or `hexPrefix` and two hex
// digits for any other byte below 0x20 or from 0x7F) and returns true; false for a printable byte.
bool appendEscape(std::string& out, unsigned char byte, std::string_view hexPrefix) {
  if (byte == '\n') {
    out += "\\n";
  } else if (byte == '\r') {
    out += "\\r";
  } else if (byte == '\t') {
    out += "\\t";
  } else if (byte < 0x20 || byte >= 0x7F) {
    out += hexPrefix;
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
  } else {
    return false;
  }
  return true;
}

}  // namespace

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string escapeText(std::string_view bytes, std::string_view hexPrefix) {
  std::string out;
  for (char c : bytes) {
    if (c == '"' || c == '\\') out += '\\';
    if (!appendEscape(out, static_cast<unsigned char>(c), hexPrefix)) out += c;
  }
  return out;
}

std::string quoteText(std::string_view bytes, std::string_view hexPrefix) {
  return "\"" + escapeText(bytes, hexPrefix) + "\"";
}

std::string shownBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (!appendEscape(out, static_cast<unsigned char>(c), "\\x")) out += c;
  }
  return out;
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
