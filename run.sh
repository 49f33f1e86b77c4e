#!/usr/bin/env bash
# Builds the native library and the stand-in host, then replays the example game against the
# library: the transcript shows every event the host sends and every answer of the plug-in.
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh build >&2  # tools/packages.txt

mkdir -p build
log=build/run.log
if ! { cmake --preset native && cmake --build --preset native --target strellix-host; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
build/native/strellix-host examples/game.scn
echo
echo "The DLL that the host loads: cmake --workflow --preset windows-x86 (build/windows-x86/strellix.dll)"
