#!/usr/bin/env bash
# Runs every check of Strellix, in order, on a fresh Debian 12 machine or a developer's:
# installs what is missing (as root), then builds and tests every configuration. Each step's own
# output says what it ran; the last line counts the steps.
set -uo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh cmake ninja-build g++ g++-multilib qemu-user googletest \
  g++-mingw-w64-i686 binutils-mingw-w64-i686 clang clang-format clang-tidy \
  wine64 icoutils zip unzip git libbenchmark-dev \
  libclang-rt-14-dev lcov gcovr wine32:i386 wine32-preloader:i386 lld-14 llvm-14 || exit 1

passed=0
failed=()
step() {
  local name=$1
  shift
  echo
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "=== $name FAILED"
    failed+=("$name")
  fi
}

library_sources() { git ls-files 'base/*.cpp' 'plugin/*.cpp' 'protocol/*.cpp' 'rules/*.cpp' 'host/*.cpp'; }
format_check() { clang-format --dry-run --Werror $(git ls-files '*.h' '*.cpp'); }
tidy_check() {
  cmake --preset lint >/dev/null && clang-tidy -p build/lint --quiet $(library_sources)
}

step "clang-format" format_check
step "clang-tidy" tidy_check
step "native" cmake --workflow --preset native
step "i686-linux (under qemu-i386)" cmake --workflow --preset i686-linux
step "windows-x86" cmake --workflow --preset windows-x86

# ---- The release archive (rebuilt from a clone of this commit and compared byte for byte) ---------
step "release archive" cmake --workflow --preset release

# ---- Robustness: sanitizers, allocation failure, unload cycles, fuzzing, coverage ---------------
# The asan suite includes the allocation-failure sweep and the 1,000 unload cycles (tests/host/
# HeapTest.cpp); the fuzz step runs libFuzzer for STRELLIX_FUZZ_SECONDS (60) and fails on a finding.
step "asan (AddressSanitizer + UndefinedBehaviorSanitizer)" cmake --workflow --preset asan
step "fuzz (bounded libFuzzer run)" cmake --workflow --preset fuzz
step "coverage (every line, at least 95 % of branches)" tools/coverage.sh
# ---- end of robustness steps -------------------------------------------------------------------

echo
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed steps: ${failed[*]}"
fi
echo "steps: $passed passed, ${#failed[@]} failed"
[[ ${#failed[@]} -eq 0 ]]
