/*
 * Fixed-width fields are written and read one byte at a time, so the layout depends on neither the
 * machine's byte order nor the field's alignment. Reference-wide words are copied with memcpy,
 * kRef bytes in the machine's own order.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/HostLayout.h"

// Little-endian stores and loads at byte positions of host memory.
namespace host {

inline void put16(void* record, std::size_t at, std::uint16_t value) {
  unsigned char* p = static_cast<unsigned char*>(record) + at;
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void put32(void* record, std::size_t at, std::uint32_t value) {
  // The low half goes at `at`, the high half at at + 2, so 0x12345678 becomes the bytes 78 56 34
  // 12.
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

inline std::uint32_t get32(const void* record, std::size_t at) {
  const unsigned char* p = static_cast<const unsigned char*>(record) + at;
  // Each byte is widened to uint32 before shifting, so `<< 24` never shifts into the sign bit of
  // an int.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline std::uint16_t get16(const void* record, std::size_t at) {
  const unsigned char* p = static_cast<const unsigned char*>(record) + at;
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uintptr_t getWord(const void* record, std::size_t at) {
  // Starting at zero keeps any bytes of the uintptr_t that the kRef-byte copy does not reach at
  // zero.
  std::uintptr_t value = 0;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + at, kRef);
  return value;
}

}  // namespace host
