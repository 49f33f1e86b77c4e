#!/usr/bin/env bash
# Runs every check of Strellix, in order, on a fresh Debian 12 machine or a developer's:
# installs what is missing (as root), then builds and tests every configuration. Each step's own
# output says what it ran; the last line counts the steps.
set -uo pipefail
cd "$(dirname "$0")"

# The Debian packages that the checks need, each group with what it is for. ensure-packages.sh
# installs the missing ones as root (adding the i386 architecture for the :i386 ones) and names
# them otherwise.
packages=(
  # builds and tests: the native and 32-bit Linux builds, GoogleTest, Google Benchmark
  cmake ninja-build g++ g++-multilib googletest libbenchmark-dev
  # qemu-i386 runs the 32-bit programs, which this kind of kernel refuses to start
  qemu-user
  # the Windows DLL and its test programs
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # wine: wine64 makes the wine prefix and runs its server; wine32 and its preloader run the 32-bit
  # programs inside qemu-i386
  wine64 wine32:i386 wine32-preloader:i386
  # clang: the sanitizer, fuzzing (its runtime) and lint builds, and the MSVC-ABI test host with
  # lld-link-14, llvm-dlltool-14 and llvm-nm-14
  clang clang-format clang-tidy libclang-rt-14-dev lld-14 llvm-14
  # the release archive: packing it, rebuilding it from a clone, reading it and its version resource
  zip unzip git icoutils
  # coverage reports
  lcov gcovr
)
tools/ensure-packages.sh "${packages[@]}" || exit 1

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
