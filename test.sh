#!/usr/bin/env bash
# Runs every check of Strellix on a fresh Debian 12 machine or a developer's: installs what is
# missing (as root), then builds and tests every configuration. The steps run side by side, two at
# a time, each into a log of its own (build/test-logs/), and each step's output is printed whole,
# in the order below, once it has ended, with its time and the CPU time it used; the last line
# counts the steps and gives the time of the whole run.
set -uo pipefail
cd "$(dirname "$0")"
started=$SECONDS

# The Debian packages that the checks need, each group with what it is for. ensure-packages.sh
# installs the missing ones as root (adding the i386 architecture for the :i386 ones) and names
# them otherwise. The first steps (formatting, clang-tidy, the native build) need only
# first_packages, which a new machine mostly has; the others are installed in the background while
# those steps run, and the steps that need them start once they are there.
first_packages=(
  # the list of sources, the native build and its tests, GoogleTest built for x86_64 (the native,
  # asan and coverage builds link it), Google Benchmark
  git cmake ninja-build g++ libgtest-dev libbenchmark-dev
  # formatting and clang-tidy, which reads the compile commands of a clang build (preset lint)
  clang clang-format clang-tidy
)
packages=(
  # the 32-bit Linux build, and GoogleTest built for it
  g++-multilib libgtest-dev:i386
  # qemu-i386 runs the 32-bit programs, which this kind of kernel refuses to start
  qemu-user
  # the Windows DLL and its test programs, and GoogleTest's sources, which that build compiles
  g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest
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

# How many steps run at once. Each builds with two jobs and tests two at a time (the presets), so
# two steps keep both cores busy while one of them waits (for a link, wine or qemu, the 60 s of
# fuzzing, lcov, a configure).
parallel_steps=2

# "S s", or "M min S s" from a minute on, for a number of seconds.
duration() {
  if (($1 < 60)); then echo "$1 s"; else echo "$(($1 / 60)) min $(($1 % 60)) s"; fi
}

# What clang-tidy reads: the library's sources and the stand-in host's (protocol/ is headers only,
# read through the sources that include them).
tidied_sources() { git ls-files 'base/*.cpp' 'plugin/*.cpp' 'rules/*.cpp' 'hostkit/*.cpp' 'standin/*.cpp'; }
format_check() { clang-format --dry-run --Werror $(git ls-files '*.h' '*.cpp'); }
# One clang-tidy per file, two at a time; xargs fails if any of them does (every warning is an
# error, .clang-tidy). Not run-clang-tidy: it takes only the files of the compile database, and
# plugin/DllAllocation.cpp, which the Windows build alone compiles, would go unchecked in silence,
# where clang-tidy checks it with the flags of a neighbouring file.
tidy_check() {
  cmake --preset lint >/dev/null && tidied_sources | xargs -P 2 -n 1 clang-tidy -p build/lint --quiet
}

# The steps, printed in this order. The release archive is the windows-x86 build packed; its tests
# are those of label archive, which windows-x86 leaves out. The asan suite includes the
# allocation-failure sweep and the 1,000 unload cycles (tests/behaviour/HeapTest.cpp); the fuzz step runs
# libFuzzer for STRELLIX_FUZZ_SECONDS (60) and fails on a finding.
names=(
  "clang-format"
  "clang-tidy"
  "native"
  "i686-linux (under qemu-i386)"
  "windows-x86"
  "release archive"
  "asan (AddressSanitizer + UndefinedBehaviorSanitizer)"
  "fuzz (bounded libFuzzer run)"
  "coverage (every line, at least 95 % of branches)"
)
commands=(
  format_check
  tidy_check
  "cmake --workflow --preset native"
  "cmake --workflow --preset i686-linux"
  "cmake --workflow --preset windows-x86"
  "cmake --workflow --preset release"
  "cmake --workflow --preset asan"
  "cmake --workflow --preset fuzz"
  tools/coverage.sh
)
# The jobs, in the order they start: formatting at once (a second), then the longest first (by
# the seconds and CPU seconds that this script prints: fuzz with its two 60 s runs, windows-x86 and
# the release archive, asan, coverage...), and those that need only first_packages first on a
# machine still installing the others. Each is "NEEDS STEP...", NEEDS being first or all
# (packages); the steps of one job run one after the other.
jobs_in_order=("first 0" "all 7" "all 4 5" "all 6" "all 8" "first 2" "all 3" "first 1")

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# step_run I: runs step I into its log; writes I.status (exit status, seconds) and I.cpu (CPU
# seconds, user and system, of everything the step ran).
step_run() {
  local i=$1 begun=$SECONDS status=0
  times >"$logs/$i.times-before"
  ${commands[$i]} >"$logs/$i.log" 2>&1 || status=$?
  times >"$logs/$i.times-after"
  cpu_seconds "$logs/$i.times-before" "$logs/$i.times-after" >"$logs/$i.cpu"
  echo "$status $((SECONDS - begun))" >"$logs/$i.status"
  return "$status"
}
# cpu_seconds BEFORE AFTER: the CPU seconds between two outputs of `times` (whose second line is
# the user and system time of the finished child processes, as "1m2.345s 0m6.789s", with the
# locale's decimal mark).
cpu_seconds() {
  local before after
  before=$(sed -n 2p "$1") after=$(sed -n 2p "$2")
  awk -v b="$before" -v a="$after" 'function s(t,  p) { sub(",", ".", t); split(t, p, /[ms]/); return p[1] * 60 + p[2] }
    function total(line,  f) { split(line, f, " "); return s(f[1]) + s(f[2]) }
    BEGIN { printf "%d\n", total(a) - total(b) + 0.5 }'
}

echo "=== packages"
tools/ensure-packages.sh "${first_packages[@]}" || exit 1
echo "=== packages of the first steps: ready in $(duration $((SECONDS - started)))"
packages_log=build/packages.log
(
  status=0
  tools/ensure-packages.sh "${packages[@]}" >"$packages_log" 2>&1 || status=$?
  echo "$status $((SECONDS - started))" >"$logs/packages.status"
) &

# Starts the jobs, at most parallel_steps at once, each as soon as its packages are there, and
# prints each step when it and every step before it have ended.
pending=("${jobs_in_order[@]}")
running=()  # process ids of the running jobs
printed=0
passed=0
failed=()
timings=()  # "SECONDS CPU NAME" of each step, for the table at the end
packages_printed=false
start_jobs() {
  local pid alive=() waiting=() entry
  for pid in "${running[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then alive+=("$pid"); else wait "$pid"; fi
  done
  running=("${alive[@]}")
  for entry in "${pending[@]}"; do
    local job=($entry)
    if ((${#running[@]} >= parallel_steps)) ||
      [[ ${job[0]} == all && ! -f "$logs/packages.status" ]]; then
      waiting+=("$entry")
    elif [[ ${job[0]} == all && $(cut -d' ' -f1 "$logs/packages.status") != 0 ]]; then
      for i in "${job[@]:1}"; do
        echo "not run: the packages that it needs are missing" >"$logs/$i.log"
        echo 0 >"$logs/$i.cpu"
        echo "1 0" >"$logs/$i.status"
      done
    else
      (for i in "${job[@]:1}"; do step_run "$i"; done) &
      running+=($!)
    fi
  done
  pending=("${waiting[@]}")
}
print_packages() {
  $packages_printed && return
  packages_printed=true
  local status seconds
  read -r status seconds <"$logs/packages.status"
  echo
  echo "=== the other packages"
  cat "$packages_log"
  echo "=== the other packages: ready $seconds s after the start"
  [[ $status -eq 0 ]] || echo "=== the other packages FAILED"
}
print_step() {
  local i=$1 name=${names[$1]} status seconds cpu busy
  read -r status seconds <"$logs/$i.status"
  cpu=$(cat "$logs/$i.cpu")
  busy=$(awk -v c="$cpu" -v s="$seconds" 'BEGIN { printf "%.2f", (s > 0 ? c / s : 0) }')
  echo
  echo "=== $name"
  cat "$logs/$i.log"
  if [[ $status -eq 0 ]]; then
    passed=$((passed + 1))
    echo "=== $name: passed in $(duration "$seconds"), $cpu CPU seconds ($busy cores busy)"
  else
    failed+=("$name")
    echo "=== $name FAILED after $(duration "$seconds"), $cpu CPU seconds"
  fi
  timings+=("$seconds $cpu $name")
}
while ((printed < ${#names[@]})); do
  start_jobs
  if [[ -f "$logs/$printed.status" ]]; then
    # The other packages are printed once, before i686-linux (step 3), the first that needs them.
    ((printed >= 3)) && print_packages
    print_step "$printed"
    printed=$((printed + 1))
  else
    sleep 1
  fi
done
wait
times >"$logs/run.times"
echo 0m0s 0m0s >"$logs/zero.times"
echo 0m0s 0m0s >>"$logs/zero.times"
run_cpu=$(cpu_seconds "$logs/zero.times" "$logs/run.times")

echo
echo "each step: seconds, CPU seconds (both cores for a second are 2), side by side $parallel_steps at a time:"
for timing in "${timings[@]}"; do
  read -r seconds cpu name <<<"$timing"
  printf '  %5d  %5d  %s\n' "$seconds" "$cpu" "$name"
done
run_seconds=$((SECONDS - started))
printf '  %5d  %5d  the whole run (%s cores busy)\n' "$run_seconds" "$run_cpu" \
  "$(awk -v c="$run_cpu" -v s="$run_seconds" 'BEGIN { printf "%.2f", (s > 0 ? c / s : 0) }')"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed steps: ${failed[*]}"
fi
echo "steps: $passed passed, ${#failed[@]} failed in $(duration "$run_seconds")"
[[ ${#failed[@]} -eq 0 ]]
