#!/bin/sh
# Runs the steps of TABLE (tools/steps.txt gives the format) two at a time, and prints each step's
# output whole, in the order of the table, under a line "=== NAME", then how it ended, with its
# time and CPU seconds; then a table of those, and last "steps: N passed, N failed in M min S s".
# Exits 1 if any step failed, was not run, was killed, ran past its time limit or ended without a
# result; 2 if the table is wrong.
#
# GNU make schedules the steps (-j2: two at once; a step starts when those it needs or comes after
# have ended; the goals in the order of their chains' SECONDS, longest first); tools/run-step.sh
# runs each one under its time limit and writes its result aside, then renames it into place.
# A step is printed once its result is there whole, or once make has ended without it: a job that
# vanished (killed, out of memory) is then a failed step, named, and the summary still comes.
# usage: tools/run-steps.sh [--logs DIR] [--started EPOCH] TABLE
#   --logs: where the logs and results go (emptied first; default build/test-logs)
#   --started: the time (date +%s) that the run's duration counts from (default now)
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/steps-lib.sh
. "$here/steps-lib.sh"
logs=build/test-logs
started=$(date +%s)
while [ $# -gt 1 ]; do
  case "$1" in
    --logs) logs=$2 ;;
    --started) started=$2 ;;
    *) break ;;
  esac
  shift 2
done
if [ $# -ne 1 ] || [ ! -r "$1" ]; then
  echo "usage: tools/run-steps.sh [--logs DIR] [--started EPOCH] TABLE (a readable file)" >&2
  exit 2
fi
table=$1
if ! command -v make >/dev/null; then
  echo "tools/run-steps.sh: GNU make is missing (tools/ensure-packages.sh first-steps installs it)" >&2
  exit 2
fi
rm -rf "$logs" && mkdir -p "$logs" || exit 2

# The table without comments, blanks or the spaces around '|': ID|NEEDS|AFTER|SECONDS|NAME|COMMAND.
sed -e '/^[[:space:]]*#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/|/g' \
  -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$table" >"$logs/steps"

# Checks the table, and writes the makefile: one target per step, its prerequisites the steps that
# it needs or comes after; "all" lists every step, the longest chain of SECONDS first. A recipe's
# failure is ignored ('-'): what a step's result is, run-step.sh writes; make only schedules.
awk -F'|' -v runstep="$here/run-step.sh" -v logs="$logs" -v table="$table" '
  function fail(message) { print table ": " message > "/dev/stderr"; bad = 1; exit 2 }
  function chain(id,  n, deps, i, longest, c) {
    if (id in memo) return memo[id]
    if (visiting[id]++) fail("step " id " comes after itself")
    n = split(prereqs[id], deps, " ")
    for (i = 1; i <= n; i++) { c = chain(deps[i]); if (c > longest) longest = c }
    return memo[id] = seconds[id] + longest
  }
  NF != 6 { fail("line \"" $0 "\" has " NF " fields, not 6 (ID|NEEDS|AFTER|SECONDS|NAME|COMMAND)") }
  $1 !~ /^[a-z0-9][a-z0-9-]*$/ { fail("step ID \"" $1 "\": lower-case letters, digits and -") }
  $1 in seconds { fail("step " $1 " is listed twice") }
  $4 !~ /^[0-9]+$/ { fail("step " $1 ": SECONDS \"" $4 "\" is not a number") }
  {
    ids[++n] = $1; seconds[$1] = $4
    list = ($2 == "-" ? "" : $2) "," ($3 == "-" ? "" : $3)
    gsub(",", " ", list); gsub(/^ +| +$/, "", list); prereqs[$1] = list
  }
  END {
    if (bad) exit 2
    if (n == 0) fail("no steps")
    for (i = 1; i <= n; i++) {
      m = split(prereqs[ids[i]], named, " ")
      for (j = 1; j <= m; j++) if (!(named[j] in seconds)) fail("step " ids[i] " needs unknown step " named[j])
    }
    for (i = 1; i <= n; i++) { order[i] = ids[i]; chain(ids[i]) }
    for (i = 2; i <= n; i++)  # a stable insertion sort, longest chain first
      for (j = i; j > 1 && memo[order[j]] > memo[order[j - 1]]; j--) {
        t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
      }
    printf ".PHONY: all"; for (i = 1; i <= n; i++) printf " %s", ids[i]; print ""
    printf "all:"; for (i = 1; i <= n; i++) printf " %s", order[i]; print ""
    for (i = 1; i <= n; i++) {
      print ids[i] ":" (prereqs[ids[i]] == "" ? "" : " " prereqs[ids[i]])
      print "\t-@sh \x27" runstep "\x27 \x27" logs "\x27 " ids[i]
    }
  }' "$logs/steps" >"$logs/steps.mk" || exit 2

make -f "$logs/steps.mk" -j2 -k all >"$logs/make.log" 2>&1 &
make_pid=$!
# Stopped (CI cancelling, a terminal's Ctrl-C), the runner stops make, which stops the running steps'
# jobs, each of which stops its step's process group (run-step.sh): nothing outlives the run.
trap 'kill -TERM "$make_pid" 2>/dev/null; wait "$make_pid"; echo "stopped" >&2; exit 130' INT TERM HUP

passed=0
failed=0
: >"$logs/failed"
: >"$logs/timings"
# Prints step ID, NAME once its result is there, or once make has ended without it.
print_step() {
  while ! read_result "$logs" "$1"; do
    if ! kill -0 "$make_pid" 2>/dev/null; then
      read_result "$logs" "$1" && break  # it may have come just before make ended
      status='' seconds='' cpu='' end=vanished
      break
    fi
    sleep 1
  done
  echo
  echo "=== $2"
  [ -f "$logs/$1.log" ] && cat "$logs/$1.log"
  case "$end" in
    exit)
      if [ "$status" -eq 0 ]; then
        echo "=== $2: passed in $(duration "$seconds"), $cpu CPU seconds ($(busy "$cpu" "$seconds") cores busy)"
      else
        echo "=== $2 FAILED with status $status after $(duration "$seconds"), $cpu CPU seconds"
      fi
      ;;
    signal) echo "=== $2 FAILED: killed by signal $((status - 128)) after $(duration "$seconds"), $cpu CPU seconds" ;;
    timeout) echo "=== $2 FAILED: stopped at its time limit, after $(duration "$seconds"), with every process it started" ;;
    not-run) echo "=== $2 FAILED: not run" ;;
    vanished)
      # What it started may live on: stopped, so that nothing outlives the run.
      [ -f "$logs/$1.group" ] && stop_group "$(cat "$logs/$1.group")"
      echo "=== $2 FAILED: its job ended without a result (killed, or out of memory?)"
      ;;
  esac
  if [ "$end" = exit ] && [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "$2" >>"$logs/failed"
  fi
  printf '  %5s  %5s  %s\n' "${seconds:--}" "${cpu:--}" "$2" >>"$logs/timings"
}
while IFS='|' read -r id _ _ _ name _; do
  print_step "$id" "$name"
done <"$logs/steps"

wait "$make_pid"
make_status=$?
if [ "$make_status" -ne 0 ]; then
  echo
  echo "=== make, which ran the steps, ended with status $make_status:"
  cat "$logs/make.log"
  failed=$((failed + 1))
  echo "make (the scheduler of the steps)" >>"$logs/failed"
fi

times >"$logs/run.times"
printf '0m0s 0m0s\n0m0s 0m0s\n' >"$logs/zero.times"
run_cpu=$(cpu_seconds "$logs/zero.times" "$logs/run.times")
run_seconds=$(($(date +%s) - started))
echo
echo "each step: seconds, CPU seconds (both cores for a second are 2), side by side 2 at a time:"
cat "$logs/timings"
printf '  %5d  %5d  the whole run (%s cores busy)\n' "$run_seconds" "$run_cpu" "$(busy "$run_cpu" "$run_seconds")"
if [ "$failed" -gt 0 ]; then
  echo "failed steps: $(paste -sd';' "$logs/failed" | sed 's/;/; /g')"
fi
echo "steps: $passed passed, $failed failed in $(duration "$run_seconds")"
[ "$failed" -eq 0 ]
