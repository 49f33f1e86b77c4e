#!/usr/bin/env bash
# Builds Strellix in its three configurations and says where the Windows DLL is.
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh cmake ninja-build g++ g++-multilib g++-mingw-w64-i686 googletest \
  libbenchmark-dev >&2

for preset in native i686-linux windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target strellix >/dev/null
done
echo "native library:    build/native/libstrellix.so"
echo "32-bit library:    build/i686-linux/libstrellix.so"
echo "Windows DLL:       build/windows-x86/strellix.dll  (install this one)"
