#!/usr/bin/env bash
# Line and branch coverage of the library's own sources (base/, plugin/, protocol/, rules/) by the
# whole test suite, built with gcc --coverage (preset coverage), summed over every build of them
# (the shipped library, the unit tests' copy, the fault-injection build). Prints the table and
# fails below 100 % of lines or 95 % of branches. Then the same for the stand-in host (host/, built
# into strellix-host and the host-side tests), which fails below 97 % of lines or 85 % of branches
# (exception paths left out, see below).
# The HTML reports are build/coverage/html/ and build/coverage/html-host/.
# lcov reads gcov's per-instantiation data, so a template's branches count in every build.
# usage: tools/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset coverage >/dev/null
cmake --build --preset coverage
find build/coverage -name '*.gcda' -delete  # counts from earlier runs would add up
ctest --preset coverage

rc=(--rc lcov_branch_coverage=1 --quiet)
out=build/coverage
lcov "${rc[@]}" --capture --directory "$out" --base-directory . --output-file "$out/all.info" \
  2> >(grep -v -e 'redefined at' -e 'cannot open' -e 'no data found' >&2 || true)
lcov "${rc[@]}" --extract "$out/all.info" "$PWD/base/*" "$PWD/plugin/*" "$PWD/protocol/*" \
  "$PWD/rules/*" --output-file "$out/library.info"
lcov "${rc[@]}" --list "$out/library.info" | sed "s|$PWD/||"
genhtml "${rc[@]}" --branch-coverage --output-directory "$out/html" "$out/library.info"

# The branches that no test reaches, one per line: file:line (branch number).
untaken() {
  awk -F'[:,]' '/^SF:/ {file=$2} /^BRDA:/ && ($5 == "0" || $5 == "-") {print file ":" $2 " (branch " $4 ")"}' \
    "$1" | sed "s|$PWD/||" | sed 's/^/never taken: /'
}
# Prints the summary of INFO as NAME and fails below LINES % of lines or BRANCHES % of branches.
check() {  # NAME INFO LINES BRANCHES
  local summary lines branches
  summary=$(lcov --rc lcov_branch_coverage=1 --summary "$2" 2>&1)
  echo "$summary"
  lines=$(sed -n 's/.*lines\.*: \([0-9.]*\)%.*/\1/p' <<<"$summary")
  branches=$(sed -n 's/.*branches\.*: \([0-9.]*\)%.*/\1/p' <<<"$summary")
  awk -v n="$1" -v l="$lines" -v b="$branches" -v ml="$3" -v mb="$4" 'BEGIN {
    if (l + 0 < ml) { print n ": line coverage " l " % is below " ml " %"; exit 1 }
    if (b + 0 < mb) { print n ": branch coverage " b " % is below " mb " %"; exit 1 }
    print n " coverage: lines " l " %, branches " b " %"
  }'
}

untaken "$out/library.info"
library_ok=0
check library "$out/library.info" 100 95 || library_ok=1

# The stand-in host. Its code may throw (std::string, std::vector), and gcc counts a branch for the
# exception path of nearly every call, which only running out of memory takes. lcov cannot leave
# those out of gcc 12's data; gcovr can (--exclude-throw-branches, and the branches that gcc marks
# unreachable), so gcovr gives the host's figures and, per file, the lines with a branch that no
# test takes. The HTML report is lcov's, all branches included.
lcov "${rc[@]}" --extract "$out/all.info" "$PWD/host/*" --output-file "$out/host.info"
genhtml "${rc[@]}" --branch-coverage --output-directory "$out/html-host" "$out/host.info"
# No --output: gcovr removes the file it is given after checking that it can write it, which
# would be /dev/null itself.
host_ok=0
gcovr --root . --filter 'host/' --exclude-throw-branches --exclude-unreachable-branches \
  --branches --print-summary --fail-under-line 97 --fail-under-branch 85 "$out" || host_ok=1
echo "host coverage (exception paths left out): $([[ $host_ok -eq 0 ]] && echo ok || echo FAILED)"
[[ $library_ok -eq 0 && $host_ok -eq 0 ]]
