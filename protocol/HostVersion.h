#pragma once

#include <cstdint>

namespace strellix {

// The version word of Connect p0: major in the high 16 bits, minor in the low 16 bits. This build
// of the plug-in works with host 6.6 up to 6.65535 and no other.
inline constexpr std::uint16_t kHostMajor = 6;
inline constexpr std::uint16_t kLeastHostMinor = 6;

enum class HostVerdict : std::uint8_t {
  Accepted,
  PluginOutOfDate,  // the host is of a newer major version than the plug-in knows
  HostTooOld,       // the host is older than the plug-in requires
};

constexpr HostVerdict judgeHostVersion(std::uint32_t versionWord) noexcept {
  const std::uint32_t major = versionWord >> 16;
  const std::uint32_t minor = versionWord & 0xFFFFu;
  if (major > kHostMajor) return HostVerdict::PluginOutOfDate;
  if (major < kHostMajor || minor < kLeastHostMinor) return HostVerdict::HostTooOld;
  return HostVerdict::Accepted;
}

}  // namespace strellix
