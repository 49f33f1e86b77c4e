#!/usr/bin/env bash
# Line and branch coverage of the library's own sources (base/, plugin/, protocol/, rules/) by the
# whole test suite, built with gcc --coverage (preset coverage), summed over every build of them
# (the shipped library, the unit tests' copy, the fault-injection build). Prints the table and
# fails below 100 % of lines or 95 % of branches. The HTML report is build/coverage/html/.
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
awk -F'[:,]' '/^SF:/ {file=$2} /^BRDA:/ && ($5 == "0" || $5 == "-") {print file ":" $2 " (branch " $4 ")"}' \
  "$out/library.info" | sed "s|$PWD/||" | sed 's/^/never taken: /'

summary=$(lcov --rc lcov_branch_coverage=1 --summary "$out/library.info" 2>&1)
echo "$summary"
lines=$(sed -n 's/.*lines\.*: \([0-9.]*\)%.*/\1/p' <<<"$summary")
branches=$(sed -n 's/.*branches\.*: \([0-9.]*\)%.*/\1/p' <<<"$summary")
awk -v l="$lines" -v b="$branches" 'BEGIN {
  if (l + 0 < 100) { print "line coverage " l " % is below 100 %"; exit 1 }
  if (b + 0 < 95) { print "branch coverage " b " % is below 95 %"; exit 1 }
  print "coverage: lines " l " %, branches " b " %"
}'
