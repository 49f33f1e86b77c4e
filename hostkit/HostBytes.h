#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hostkit/HostLayout.h"

// Little-endian stores and loads at byte positions of host memory.
namespace host {

inline void put16(void* record, std::size_t at, std::uint16_t value) {
  unsigned char* p = static_cast<unsigned char*>(record) + at;
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void put32(void* record, std::size_t at, std::uint32_t value) {
  put16(record, at, static_cast<std::uint16_t>(value));
  put16(record, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void put8(void* record, std::size_t at, std::uint8_t value) {
  static_cast<unsigned char*>(record)[at] = value;
}

// A reference or a zero-extended integer, kRef bytes wide.
inline void putWord(void* record, std::size_t at, std::uintptr_t value) {
  std::memcpy(static_cast<unsigned char*>(record) + at, &value, kRef);
}
inline void putRef(void* record, std::size_t at, const void* target) {
  putWord(record, at, reinterpret_cast<std::uintptr_t>(target));
}

// The host keeps its own data in every byte of a record that the plug-in must not read: around
// and between the fields, in the list header past its head reference, in a node's prev. The
// stand-in host and the test fixtures fill those bytes with this fixed pattern (1 to 255, never 0,
// and the same in every run), so a field read too wide, or a byte read that belongs to the host,
// gives a wrong value in every test instead of a harmless 0.
inline std::uint8_t noiseByte(std::size_t at) {
  return static_cast<std::uint8_t>(at * 151 % 255 + 1);
}
inline void fillNoise(void* record, std::size_t size) {
  unsigned char* p = static_cast<unsigned char*>(record);
  for (std::size_t at = 0; at < size; ++at) p[at] = noiseByte(at);
}

inline std::uint32_t get32(const void* record, std::size_t at) {
  const unsigned char* p = static_cast<const unsigned char*>(record) + at;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline std::uint16_t get16(const void* record, std::size_t at) {
  const unsigned char* p = static_cast<const unsigned char*>(record) + at;
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uintptr_t getWord(const void* record, std::size_t at) {
  std::uintptr_t value = 0;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + at, kRef);
  return value;
}

// The text that a reference at `at` points to (null for the empty reference), its bytes copied
// straight into a pointer. Never through an integer: g++ 12.2 (the mingw g++ that builds the
// Windows host too), given strlen of a pointer converted from an element of an integer array,
// bounds the text's length by the array's bytes after that element (11 for slots[3] on 32-bit) and
// folds std::string's long-text test (> 15) to false, so a longer text copied where it can see the
// array loses its end and overruns the stack. Nothing there is undefined; a copy in a function that
// was not inlined only hid it (with -flto, the i686 transcripts came out garbled).
inline const char* getText(const void* record, std::size_t at) {
  const char* text = nullptr;
  static_assert(sizeof text == kRef);
  std::memcpy(&text, static_cast<const unsigned char*>(record) + at, kRef);
  return text;
}

}  // namespace host
