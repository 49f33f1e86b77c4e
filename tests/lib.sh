# shellcheck shell=sh disable=SC2034 # scratch and failures are read by the scripts that source this
# What every shell test shares, written once. A script sources it first, by its own path (CTest
# runs each as `sh SCRIPT ARGS`, so $0 is that path):
#   . "$(dirname "$0")/../lib.sh"
# It sets $failures, $fail_context and, once asked, $scratch; its functions' own variables start
# with lib_, so they take no name of the script's.
#
# Reporting. Each failure is a line "FAIL: [$fail_context: ]MESSAGE"; a script reports every fault
# of its run, then ends with one verdict.
#   fail MESSAGE...        reports a failure and counts it in $failures; the script goes on
#   fail_now MESSAGE...    reports a failure and ends the script with status 1
#   skip MESSAGE...        "SKIP: [$fail_context: ]MESSAGE", and status 77, which CTest counts as
#                          skipped (SKIP_RETURN_CODE)
#   finish [MESSAGE...]    ends the script: status 0 and "ok: MESSAGE" (when given) if nothing
#                          failed, else status 1
#
# Scratch space. Two builds' suites run at the same moment, so no test writes a fixed name in a
# shared folder (/tmp, $HOME, the source tree): each run writes into a folder of its own.
#   scratch_folder         makes that folder (mktemp -d, in $TMPDIR or /tmp) and sets $scratch to
#                          its physical path (no link in it, so lengths and Windows paths made from
#                          it hold); an EXIT trap removes it when the script ends, whatever the
#                          outcome, and HUP, INT and TERM end the script through that trap
#   text_file TEXT         prints the path of a new file in $scratch that holds the lines TEXT
#                          (each ended by a line end; "": an empty file)
#
# One run and what it should have done: status, standard output and standard error.
#   run_to STEM COMMAND... runs COMMAND (standard input as given): its standard output in STEM.out,
#                          its standard error in STEM.err, its exit status in STEM.status
#   expect_status GOT WANT the exit status GOT is WANT
#   expect_file WHAT WANT GOT
#                          the file GOT holds exactly what the file WANT holds (/dev/null: nothing);
#                          a difference is shown as a unified diff, then "WHAT differs (above)"
#   expect_text WHAT TEXT GOT
#                          the same for the lines TEXT (each ended by a line end; "": nothing)
#   expect_run STEM STATUS OUT ERR
#                          a run of run_to: STEM.status is STATUS, STEM.out holds what the file OUT
#                          holds and STEM.err what the file ERR holds

failures=0
fail_context=''

fail() {
  echo "FAIL: ${fail_context:+$fail_context: }$*"
  failures=$((failures + 1))
}

fail_now() {
  fail "$@"
  exit 1
}

skip() {
  echo "SKIP: ${fail_context:+$fail_context: }$*"
  exit 77
}

finish() {
  if [ "$failures" -ne 0 ]; then
    exit 1
  fi
  if [ $# -gt 0 ]; then
    echo "ok: $*"
  fi
  exit 0
}

scratch_folder() {
  scratch=$(mktemp -d) || fail_now "cannot make a scratch folder"
  trap 'rm -rf "$scratch"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  scratch=$(cd "$scratch" && pwd -P) || fail_now "cannot enter the scratch folder $scratch"
}

text_file() {
  lib_file=$(mktemp "$scratch/text.XXXXXX") || fail_now "cannot make a file in $scratch"
  if [ -n "$1" ]; then
    printf '%s\n' "$1" >"$lib_file"
  fi
  echo "$lib_file"
}

run_to() {
  lib_stem=$1
  shift
  "$@" >"$lib_stem.out" 2>"$lib_stem.err"
  echo $? >"$lib_stem.status"
}

expect_status() {
  [ "$1" = "$2" ] || fail "exit status $1, expected $2"
}

expect_file() {
  if ! diff -u --label "expected $1" --label "actual $1" "$2" "$3"; then
    fail "$1 differs (above)"
  fi
}

expect_text() {
  expect_file "$1" "$(text_file "$2")" "$3"
}

expect_run() {
  expect_status "$(cat "$1.status")" "$2"
  expect_file "standard output" "$3" "$1.out"
  expect_file "standard error" "$4" "$1.err"
}

# A script's cases, written once: a table of lines "NAME  what it shows" (a line that starts with a
# blank goes on with the line before; empty lines are ignored), which the script prints for CMake
# (`SCRIPT --cases`, one test per name) and runs one of.
#   case_names TABLE [LEFT-OUT...]
#                          the name of each case of TABLE, one a line, but for those LEFT-OUT
#   is_case TABLE NAME     true when NAME is a case of TABLE
case_names() {
  lib_table=$1
  shift
  printf '%s\n' "$lib_table" |
    awk -v left_out=" $* " '/^[^ \t]/ && !index(left_out, " " $1 " ") {print $1}'
}

is_case() {
  case_names "$1" | grep -qxF -- "$2"
}
