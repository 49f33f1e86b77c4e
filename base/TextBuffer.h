#pragma once

#include <cstdint>

namespace strellix {

// An 8-bit, NUL-terminated text that owns its character array alone.
//
// Invariants: `text()` is never null; the array holds exactly length() + 1 bytes, the text and one
// NUL, with no spare capacity. Every change (append, prepend, assign, appendNumber, zero-length
// ones included) allocates a new array of the new length + 1, fills it, and only then releases the
// old one, so the source of a change may lie in the buffer's own text, and a pointer that text()
// gave before a change is invalid after it. A copy gets an array of its own. Characters are bytes:
// changes copy exactly n bytes and look for no NUL in them.
//
// Running out of memory: every array comes from newChars (base/Heap.h), which may give null. Then
// a change leaves the text exactly as it was, and a construction gives the empty text (one NUL
// that the buffer does not own). Either way failed() becomes true and stays true for the buffer's
// life, so a caller that builds a text in several steps checks once at the end and sends nothing
// rather than a truncated text. A change whose new length would not fit in 32 bits fails the same
// way.
class TextBuffer {
 public:
  TextBuffer() noexcept;                           // the empty text
  explicit TextBuffer(const char* text) noexcept;  // the bytes before the NUL; null gives ""
  TextBuffer(const char* source, std::uint32_t n) noexcept;  // exactly n bytes
  explicit TextBuffer(std::int32_t value) noexcept;          // decimal, "-" before a negative value
  TextBuffer(const TextBuffer& other) noexcept;  // copies the text and the failed() flag
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  void append(const char* source, std::uint32_t n) noexcept;   // old text, then the n bytes
  void prepend(const char* source, std::uint32_t n) noexcept;  // the n bytes, then old text
  void assign(const char* source, std::uint32_t n) noexcept;   // the n bytes alone
  void appendNumber(std::int32_t value) noexcept;              // appends the decimal form

  // Valid until the next change or destruction.
  const char* text() const noexcept { return chars_; }
  std::uint32_t length() const noexcept { return length_; }
  // True once any construction or change could not be done (see above), or numberToText rejected
  // its arguments.
  bool failed() const noexcept { return failed_; }

 private:
  // Replaces the array by one holding `front` (frontLength bytes) then `back` (backLength bytes).
  void replace(const char* front, std::uint32_t frontLength, const char* back,
               std::uint32_t backLength) noexcept;
  friend TextBuffer numberToText(std::uint32_t, std::uint32_t, std::uint16_t, bool) noexcept;

  char* chars_;           // exactly length_ + 1 bytes: the text, then NUL
  std::uint32_t length_;  // bytes before the NUL
  bool failed_ = false;
};

// `value` written in `radix` with at least `minimumWidth` digits (zeros in front), least
// significant digit last, digits 0-9 then a-v. With `isSigned` the value is read as a
// two's-complement number and a negative one gets "-" in front of its digits (the sign does not
// count towards the width); 0 is always written without a sign. The longest text is 33 characters:
// 32 binary digits and "-".
//
// Limits: `radix` 2 to 32 and `minimumWidth` 0 to 32. Arguments outside them are rejected, whatever
// the value (0 included): the result is the empty text with failed() set. They are never clamped,
// since a number in another radix or padded to another width would be a wrong text that looks
// right.
TextBuffer numberToText(std::uint32_t value, std::uint32_t radix, std::uint16_t minimumWidth,
                        bool isSigned) noexcept;

}  // namespace strellix
