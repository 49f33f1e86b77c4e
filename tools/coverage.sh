#!/usr/bin/env bash
# Line and branch coverage of the library's own sources (base/, plugin/, protocol/, rules/) by the
# whole test suite, built with gcc --coverage (preset coverage), summed over every build of them
# (the shipped library, the unit tests' copy, the fault-injection build). Prints the table, the
# figures and what no test reaches (each line never run, each line with a branch never taken), and
# fails below 100 % of lines or 95 % of branches. Then the same for the host side (hostkit/ and standin/, built
# into strellix-host and the host-side tests), which fails below 97 % of lines or 85 % of branches
# (exception paths left out, see below). No list of untaken lines is kept anywhere else.
# With --html it also writes the HTML reports build/coverage/html/ and build/coverage/html-host/
# (./test.sh does not ask for them).
# lcov reads gcov's per-instantiation data, so a template's branches count in every build.
# usage: tools/coverage.sh [--html]
set -euo pipefail
cd "$(dirname "$0")/.."
html=false
case "${1:-}" in
  --html) html=true ;;
  '') ;;
  *)
    echo "usage: tools/coverage.sh [--html]" >&2
    exit 2
    ;;
esac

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
if $html; then
  genhtml "${rc[@]}" --branch-coverage --output-directory "$out/html" "$out/library.info"
fi

# What no test reaches in the lcov data INFO, one source line per line of output: "never run:
# FILE:LINE", or "branches never taken: FILE:LINE (K of N)" for a line that ran.
untaken() {  # INFO
  awk -F'[:,]' '
    /^SF:/ { file = $2 }
    /^DA:/ && $3 == "0" { print "never run: " file ":" $2; dead[file ":" $2] = 1 }
    /^BRDA:/ { key = file ":" $2; if (!(key in total)) order[++n] = key; total[key]++
               if ($5 == "0" || $5 == "-") missed[key]++ }
    END { for (i = 1; i <= n; i++) { key = order[i]
            if (missed[key] && !dead[key]) print "branches never taken: " key " (" missed[key] " of " total[key] ")" } }
  ' "$1" | sed "s|$PWD/||"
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

echo "Untaken in the library:"
untaken "$out/library.info" | sed 's/^/  /'
library_ok=0
check library "$out/library.info" 100 95 || library_ok=1

# The stand-in host. Its code may throw (std::string, std::vector), and gcc counts a branch for the
# exception path of nearly every call, which only running out of memory takes. lcov cannot leave
# those out of gcc 12's data; gcovr can (--exclude-throw-branches, and the branches that gcc marks
# unreachable), so gcovr gives the host's figures and, per file, the lines with a branch that no
# test takes. The HTML report (--html) is lcov's, all branches included.
if $html; then
  lcov "${rc[@]}" --extract "$out/all.info" "$PWD/hostkit/*" "$PWD/standin/*" --output-file "$out/host.info"
  genhtml "${rc[@]}" --branch-coverage --output-directory "$out/html-host" "$out/host.info"
fi
# gcovr prints the per-file table and the summary; its JSON report (exclusions applied) gives the
# list of what no test reaches, in the library's form.
host_ok=0
gcovr --root . --filter 'hostkit/' --filter 'standin/' --exclude-throw-branches --exclude-unreachable-branches \
  --branches --txt --json "$out/host.json" --print-summary --fail-under-line 97 \
  --fail-under-branch 85 "$out" || host_ok=1
echo "Untaken in the stand-in host (exception paths left out):"
python3 - "$out/host.json" <<'PYTHON'
import json, sys
for source in json.load(open(sys.argv[1]))["files"]:
    for line in source["lines"]:
        if line["gcovr/noncode"] or line.get("gcovr/excluded"):
            continue
        where = f'{source["file"]}:{line["line_number"]}'
        missed = sum(1 for branch in line["branches"] if branch["count"] == 0)
        if line["count"] == 0:
            print(f"  never run: {where}")
        elif missed:
            print(f'  branches never taken: {where} ({missed} of {len(line["branches"])})')
PYTHON
echo "host coverage (exception paths left out): $([[ $host_ok -eq 0 ]] && echo ok || echo FAILED)"
[[ $library_ok -eq 0 && $host_ok -eq 0 ]]
