#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The step runner of ./test.sh (tools/run-steps.sh) over tables of fake steps: whatever way a step
# ends, the runner names it, prints the summary, and exits non-zero unless every step passed.
# usage: check-runner.sh --cases        the cases, one a line (CMake makes a test of each)
#        check-runner.sh CASE RUNNER    runs case CASE against RUNNER (tools/run-steps.sh)
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

cases='
passes                 every step passes: exit 0, the output of each step whole, in table order
fails-at-last-instant  a step fails when its result file could already be seen, empty
killed-by-signal       the command of one step killed, the job of another killed before its result
hangs-past-limit       a step that never ends, with a child, stopped at its time limit
needs-a-failed-step    a step whose need failed is not run, and says why
bad-table              a table that cannot be read is an error naming the line
'
if [ "${1:-}" = --cases ]; then
  case_names "$cases"
  exit 0
fi
if [ $# -ne 2 ] || ! is_case "$cases" "$1"; then
  echo "usage: check-runner.sh --cases | CASE RUNNER (cases: $(case_names "$cases" | tr '\n' ' '))" >&2
  exit 2
fi
case_name=$1 runner=$2
fail_context=runner.$case_name
scratch_folder
logs=$scratch/logs

# failed MESSAGE: the case failed; the runner's output follows the message.
failed() {
  {
    echo "--- the runner's output (status $rc):"
    cat "$scratch/out"
  } >&2
  fail_now "$*"
}
# run_table: runs the runner over the table on standard input; its output goes to $scratch/out,
# its exit status into rc.
run_table() {
  cat >"$scratch/steps.txt"
  sh "$runner" --logs "$logs" "$scratch/steps.txt" >"$scratch/out" 2>&1
  rc=$?
}
# expect_line REGEX: a whole line of the output matches REGEX (grep -E).
expect_line() {
  grep -Eqx -e "$1" "$scratch/out" || failed "no line matching: $1"
}
# expect_failed STATUS NAME...: the run exited STATUS, with the summary whole and each NAME
# among the failed steps.
expect_failed() {
  [ "$rc" -eq "$1" ] || failed "exit status $rc, expected $1"
  shift
  expect_line 'steps: [0-9]+ passed, [0-9]+ failed in [0-9]+ s'
  for name in "$@"; do
    grep -q "^failed steps: .*$name" "$scratch/out" || failed "\"$name\" is not among the failed steps"
  done
}
# expect_order TEXT...: each TEXT is the whole of a line, and they come in this order.
expect_order() {
  last=0
  for text in "$@"; do
    at=$(grep -nxF -e "$text" "$scratch/out" | head -n 1 | cut -d: -f1)
    [ -n "$at" ] || failed "no line \"$text\""
    [ "$at" -gt "$last" ] || failed "\"$text\" (line $at) comes before what precedes it in the table"
    last=$at
  done
}

# expect_stopped PID WHAT: process PID has ended (or is a zombie that nobody has reaped yet).
expect_stopped() {
  state=$(sed 's/.*) \([A-Za-z]\) .*/\1/' "/proc/$1/stat" 2>/dev/null)
  if [ -n "$state" ] && [ "$state" != Z ]; then
    kill "$1"
    failed "$2 (process $1) was left running"
  fi
}

case "$case_name" in
  passes)
    # Every step passes: exit 0. The first ends last, yet each step's output is printed whole
    # under its name, in the order of the table.
    run_table <<EOF
slow  | - | - | 1 | slow step  | echo slow one; sleep 2; echo slow two
quick | - | - | 9 | quick step | echo quick one; echo quick two >&2
third | - | - | 1 | third step | echo third one
EOF
    [ "$rc" -eq 0 ] || failed "exit status $rc, expected 0"
    expect_order '=== slow step' 'slow one' 'slow two' '=== quick step' 'quick one' 'quick two' \
      '=== third step' 'third one'
    expect_line '=== slow step: passed in ([2-9]|[0-9]{2,}) s, [0-9]+ CPU seconds \([0-9.]+ cores busy\)'
    expect_line ' +[0-9]+ +[0-9]+  quick step'
    expect_line 'steps: 3 passed, 0 failed in [0-9]+ s'
    ;;
  fails-at-last-instant)
    # A step that fails at its last instant, when its result file could already be seen but not
    # yet read whole: the step leaves that file there, empty, for two seconds, then fails. An
    # empty result is no pass.
    run_table <<EOF
late | - | - | 1 | late step | echo every test passed; : >'$logs/late.result'; sleep 2; exit 1
EOF
    expect_failed 1 'late step'
    expect_line '=== late step FAILED with status 1 after [0-9]+ s, [0-9]+ CPU seconds'
    expect_line 'steps: 0 passed, 1 failed in [0-9]+ s'
    ;;
  killed-by-signal)
    # One step's command is killed (the runner sees it die), and another step's job, the process
    # that would write its result, is killed (no result at all, as after the out-of-memory killer).
    # Both are named; the step after them still runs.
    run_table <<EOF
self  | - | - | 1 | command killed | echo before; kill -KILL \$\$
job   | - | - | 1 | job killed     | echo before; sh '$here/kill-ancestor.sh' run-step.sh; echo \$\$ >'$scratch/left'; sleep 600
after | - | - | 0 | after them     | sleep 1; echo still runs
EOF
    expect_failed 1 'command killed' 'job killed'
    expect_line '=== command killed FAILED: killed by signal 9 after .*'
    expect_line '=== job killed FAILED: its job ended without a result .*'
    expect_line 'still runs'
    expect_line 'steps: 1 passed, 2 failed in [0-9]+ s'
    expect_stopped "$(cat "$scratch/left")" "what the killed job had started"
    ;;
  hangs-past-limit)
    # A step that would never end, with a child of its own: past the limit both are stopped, the
    # step is named, and the step after it runs.
    STRELLIX_STEP_TIME_LIMIT=2 run_table <<EOF
hang  | - | - | 9 | hanging step | sleep 600 & echo \$! >'$scratch/child'; sleep 600
after | - | - | 0 | after it     | echo still runs
EOF
    expect_failed 1 'hanging step'
    expect_line '=== hanging step FAILED: stopped at its time limit, after [0-9]+ s, with every process it started'
    expect_line 'still runs'
    expect_stopped "$(cat "$scratch/child")" "the hanging step's child"
    ;;
  needs-a-failed-step)
    # A step that needs one that failed is not run, and says why; a step that only comes after it
    # runs.
    run_table <<EOF
setup  | -     | -     | 0 | the setup       | echo cannot; exit 3
needy  | setup | -     | 5 | needs the setup | echo ran anyway
later  | -     | setup | 1 | after the setup | echo ran after
EOF
    expect_failed 1 'the setup' 'needs the setup'
    expect_line '=== the setup FAILED with status 3 after .*'
    expect_order '=== needs the setup' 'not run: it needs "the setup", which did not pass' \
      '=== needs the setup FAILED: not run' '=== after the setup' 'ran after'
    grep -q 'ran anyway' "$scratch/out" && failed "a step ran whose need had failed"
    expect_line 'steps: 1 passed, 2 failed in [0-9]+ s'
    ;;
  bad-table)
    # A table that the runner cannot read is an error that names the line, not an empty pass.
    run_table <<EOF
one | - | - | 1 | a step | true
two | - | one
EOF
    [ "$rc" -eq 2 ] || failed "exit status $rc, expected 2"
    expect_line '.*: line "two\|-\|one" has 3 fields, not 6 .*'
    ;;
esac
finish "as expected"
