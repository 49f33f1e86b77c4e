#include "base/TextBuffer.h"

#include <cstdint>
#include <cstring>

#include "base/Heap.h"

namespace strellix {

namespace {

// What a buffer points at when it could not get an array of its own: a NUL that is never released.
char emptyText[1] = {'\0'};

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";  // digit d is kDigits[d]
constexpr std::uint32_t kLowestRadix = 2;
constexpr std::uint32_t kHighestRadix = sizeof kDigits - 1;
constexpr std::uint16_t kWidestPadding = 32;  // never more digits than binary needs
static_assert(kHighestRadix == 32);

// 32 binary digits and a sign.
constexpr std::uint32_t kLongestNumber = 33;

// The digits of one number, written backwards from the end of `chars`: the text is
// chars[start, kLongestNumber).
struct NumberText {
  char chars[kLongestNumber];
  std::uint32_t start = kLongestNumber;

  const char* text() const noexcept { return chars + start; }
  std::uint32_t length() const noexcept { return kLongestNumber - start; }
  void putFront(char c) noexcept { chars[--start] = c; }
};

// Within the limits only: radix 2 to 32, minimumWidth at most 32. Then at most 32 digits (32 is
// reached only by radix 2 or by padding) and one sign are written, so `chars` never overflows.
NumberText formatNumber(std::uint32_t value, std::uint32_t radix, std::uint16_t minimumWidth,
                        bool isSigned) noexcept {
  NumberText out;
  const bool negative = isSigned && (value & 0x80000000u) != 0;
  // Two's-complement negation in unsigned arithmetic: 0x80000000 stays 0x80000000 (2147483648).
  if (negative) value = 0u - value;
  do {
    out.putFront(kDigits[value % radix]);
    value /= radix;
  } while (value != 0);
  while (out.length() < minimumWidth) out.putFront(kDigits[0]);
  if (negative) out.putFront('-');  // value 0 is never negative, so it never gets a sign
  return out;
}

bool withinLimits(std::uint32_t radix, std::uint16_t minimumWidth) noexcept {
  return radix >= kLowestRadix && radix <= kHighestRadix && minimumWidth <= kWidestPadding;
}

std::uint32_t textLength(const char* text) noexcept {
  return text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(text));
}

}  // namespace

TextBuffer::TextBuffer() noexcept : TextBuffer(nullptr, 0) {}

TextBuffer::TextBuffer(const char* text) noexcept : TextBuffer(text, textLength(text)) {}

TextBuffer::TextBuffer(const char* source, std::uint32_t n) noexcept
    : chars_(emptyText), length_(0) {
  replace(source, n, nullptr, 0);
}

TextBuffer::TextBuffer(std::int32_t value) noexcept : chars_(emptyText), length_(0) {
  appendNumber(value);
}

TextBuffer::TextBuffer(const TextBuffer& other) noexcept : TextBuffer(other.chars_, other.length_) {
  failed_ = failed_ || other.failed_;
}

TextBuffer::~TextBuffer() {
  if (chars_ != emptyText) delete[] chars_;
}

void TextBuffer::append(const char* source, std::uint32_t n) noexcept {
  replace(chars_, length_, source, n);
}

void TextBuffer::prepend(const char* source, std::uint32_t n) noexcept {
  replace(source, n, chars_, length_);
}

// The new array is made before the old one goes, so a source inside the own text works here too.
void TextBuffer::assign(const char* source, std::uint32_t n) noexcept {
  replace(source, n, nullptr, 0);
}

void TextBuffer::appendNumber(std::int32_t value) noexcept {
  const NumberText number = formatNumber(static_cast<std::uint32_t>(value), 10, 0, true);
  append(number.text(), number.length());
}

void TextBuffer::replace(const char* front, std::uint32_t frontLength, const char* back,
                         std::uint32_t backLength) noexcept {
  // The array needs frontLength + backLength + 1 bytes, and the length must fit in 32 bits.
  if (backLength >= UINT32_MAX - frontLength) {
    failed_ = true;
    return;
  }
  const std::uint32_t length = frontLength + backLength;
  char* chars = newChars(std::size_t{length} + 1);
  if (chars == nullptr) {
    failed_ = true;
    return;
  }
  if (frontLength != 0) std::memcpy(chars, front, frontLength);
  if (backLength != 0) std::memcpy(chars + frontLength, back, backLength);
  chars[length] = '\0';
  if (chars_ != emptyText) delete[] chars_;  // only now: front or back may lie in it
  chars_ = chars;
  length_ = length;
}

TextBuffer numberToText(std::uint32_t value, std::uint32_t radix, std::uint16_t minimumWidth,
                        bool isSigned) noexcept {
  if (!withinLimits(radix, minimumWidth)) {
    TextBuffer rejected;
    rejected.failed_ = true;
    return rejected;
  }
  const NumberText number = formatNumber(value, radix, minimumWidth, isSigned);
  return TextBuffer(number.text(), number.length());
}

}  // namespace strellix
