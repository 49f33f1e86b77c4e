#pragma once

#include <array>
#include <cstdint>

// Event codes that the plug-in must ignore, shared by the unit, host-side and fuzz tests. Beside
// the gaps between handled codes (0, 1, 3, 4, 5, 18, 20, 32): codes whose low 6, 8 or 16 bits are a
// handled code (64 and 96 are 0 and 32 modulo 64, as a shift by the code would take them; 65 is 1
// modulo 64), and codes with the top bit set. Codes are whole 32-bit values.
// Header-only, with no library header, so host-side code can include it.
namespace testcodes {

inline constexpr std::array<std::uint32_t, 18> kIgnoredCodes = {
    2,  6,  17,    19,    21,      31,      33,          63,          64,
    65, 96, 0x100, 0x120, 0x10000, 0x10004, 0x80000000u, 0x80000020u, 0xFFFFFFFFu};

}  // namespace testcodes
