#!/usr/bin/env bash
# Runs every check of Strellix, in order, on a fresh Debian 12 machine or a developer's:
# installs what is missing (as root), then builds and tests every configuration. Each step's own
# output says what it ran, and its last line how long it took; the last line counts the steps and
# gives the time of the whole run.
set -uo pipefail
cd "$(dirname "$0")"
started=$SECONDS

# The Debian packages that the checks need, each group with what it is for. ensure-packages.sh
# installs the missing ones as root (adding the i386 architecture for the :i386 ones) and names
# them otherwise. The first steps (formatting, clang-tidy, the native build) need only
# first_packages, which a new machine mostly has; the others are installed in the background while
# those steps run (downloading and unpacking take about one core), and the later steps wait for them.
first_packages=(
  # the list of sources, the native build and its tests, GoogleTest, Google Benchmark
  git cmake ninja-build g++ googletest libbenchmark-dev
  # formatting and clang-tidy, which reads the compile commands of a clang build (preset lint)
  clang clang-format clang-tidy
)
packages=(
  # the 32-bit Linux build
  g++-multilib
  # qemu-i386 runs the 32-bit programs, which this kind of kernel refuses to start
  qemu-user
  # the Windows DLL and its test programs
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # wine: wine64 makes the wine prefix and runs its server; wine32 and its preloader run the 32-bit
  # programs inside qemu-i386
  wine64 wine32:i386 wine32-preloader:i386
  # clang (first_packages): the sanitizer and fuzzing builds (its runtime), and the MSVC-ABI test
  # host with lld-link-14, llvm-dlltool-14 and llvm-nm-14
  libclang-rt-14-dev lld-14 llvm-14
  # the release archive: packing it, reading it and its version resource (git, above, fetches the
  # commit that rebuilds it)
  zip unzip icoutils
  # coverage reports
  lcov gcovr
)

# "S s", or "M min S s" from a minute on, for a number of seconds.
duration() {
  if (($1 < 60)); then echo "$1 s"; else echo "$(($1 / 60)) min $(($1 % 60)) s"; fi
}
timings=()  # "SECONDS NAME" of each stage, for the table at the end

echo "=== packages"
tools/ensure-packages.sh "${first_packages[@]}" || exit 1
timings+=("$((SECONDS - started)) packages of the first steps")
echo "=== packages of the first steps: ready in $(duration $((SECONDS - started)))"
mkdir -p build
packages_log=build/packages.log
tools/ensure-packages.sh "${packages[@]}" >"$packages_log" 2>&1 &
packages_pid=$!
# Waits for the background installation, prints its output and how long it took, and stops the run
# if it failed.
packages_ready() {
  local waiting=$SECONDS status=0
  wait "$packages_pid" || status=$?
  echo
  echo "=== the other packages"
  cat "$packages_log"
  timings+=("$((SECONDS - waiting)) waiting for the other packages (ready $((SECONDS - started)) s after the start)")
  echo "=== the other packages: ready $((SECONDS - started)) s after the start, after $((SECONDS - waiting)) s of waiting"
  if [[ $status -ne 0 ]]; then
    echo "=== the other packages FAILED"
    exit 1
  fi
}

passed=0
failed=()
step() {
  local name=$1 begun=$SECONDS
  shift
  echo
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
    echo "=== $name: passed in $(duration $((SECONDS - begun)))"
  else
    failed+=("$name")
    echo "=== $name FAILED after $(duration $((SECONDS - begun)))"
  fi
  timings+=("$((SECONDS - begun)) $name")
}

library_sources() { git ls-files 'base/*.cpp' 'plugin/*.cpp' 'protocol/*.cpp' 'rules/*.cpp' 'host/*.cpp'; }
format_check() { clang-format --dry-run --Werror $(git ls-files '*.h' '*.cpp'); }
# One clang-tidy per file, two at a time; xargs fails if any of them does (every warning is an
# error, .clang-tidy). Not run-clang-tidy: it takes only the files of the compile database, and
# plugin/DllAllocation.cpp, which the Windows build alone compiles, would go unchecked in silence,
# where clang-tidy checks it with the flags of a neighbouring file.
tidy_check() {
  cmake --preset lint >/dev/null && library_sources | xargs -P 2 -n 1 clang-tidy -p build/lint --quiet
}

step "clang-format" format_check
step "clang-tidy" tidy_check
step "native" cmake --workflow --preset native
packages_ready
step "i686-linux (under qemu-i386)" cmake --workflow --preset i686-linux
step "windows-x86" cmake --workflow --preset windows-x86

# ---- The release archive (rebuilt from a clone of this commit and compared byte for byte) ---------
# The windows-x86 build packed; its tests are those of label archive, which windows-x86 leaves out.
step "release archive" cmake --workflow --preset release

# ---- Robustness: sanitizers, allocation failure, unload cycles, fuzzing, coverage ---------------
# The asan suite includes the allocation-failure sweep and the 1,000 unload cycles (tests/host/
# HeapTest.cpp); the fuzz step runs libFuzzer for STRELLIX_FUZZ_SECONDS (60) and fails on a finding.
step "asan (AddressSanitizer + UndefinedBehaviorSanitizer)" cmake --workflow --preset asan
step "fuzz (bounded libFuzzer run)" cmake --workflow --preset fuzz
step "coverage (every line, at least 95 % of branches)" tools/coverage.sh
# ---- end of robustness steps -------------------------------------------------------------------

echo
echo "seconds of each step:"
for timing in "${timings[@]}"; do
  printf '  %5d  %s\n' "${timing%% *}" "${timing#* }"
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed steps: ${failed[*]}"
fi
echo "steps: $passed passed, ${#failed[@]} failed in $(duration $((SECONDS - started)))"
[[ ${#failed[@]} -eq 0 ]]
