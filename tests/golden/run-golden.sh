#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Replays one scenario through the stand-in host and compares what the host wrote with the files
# that hold what it should write:
#   EXPECTED.out       standard output, exactly
#   EXPECTED.status    the exit status (0 when the file is absent)
#   EXPECTED.err       standard error, exactly (empty when neither .err nor .err-head exists)
#   EXPECTED.err-head  the first lines of standard error, for messages that end in system detail
#   EXPECTED.args      the host's arguments (default, and the placeholders: host-run.sh)
# A missing EXPECTED.out, or any of the others that exists but cannot be read as a file (a folder,
# a dangling link, a .status that is not a number, an empty .err-head), fails the test naming the
# file, before the host runs: an expectation read as empty would pass a host that writes nothing.
# In these files @plugin@ stands for PLUGIN, @notalk@ for NOTALK and @misbehaving@ for MISBEHAVING.
# HOST... is the command that starts the host, emulator first where there is one.
# usage: run-golden.sh SCENARIO EXPECTED PLUGIN NOTALK MISBEHAVING HOST...
set -u
scenario=$1 expected=$2 plugin=$3 notalk=$4 misbehaving=$5
shift 5
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=host-run.sh
. "$(dirname "$0")/host-run.sh"
scratch_folder

name=$(basename "$scenario")

unreadable() {  # FILE: true when FILE cannot be read as a regular file
  ! { [ -f "$1" ] && [ -r "$1" ] && cat "$1" >/dev/null 2>&1; }
}
unreadable "$scenario" && fail_now "the scenario $scenario is missing or cannot be read"
unreadable "$expected.out" &&
  fail_now "$expected.out is missing or cannot be read (expected standard output)"
for extension in args status err err-head; do
  if { [ -e "$expected.$extension" ] || [ -L "$expected.$extension" ]; } &&
    unreadable "$expected.$extension"; then
    fail_now "$expected.$extension cannot be read"
  fi
done
if [ -e "$expected.err" ] && [ -e "$expected.err-head" ]; then
  fail_now "both $expected.err and $expected.err-head given: one expectation for standard error"
fi
if [ -e "$expected.err-head" ] && ! [ -s "$expected.err-head" ]; then
  fail_now "$expected.err-head is empty: it would accept any standard error"
fi
wanted_status=0
if [ -e "$expected.status" ]; then
  wanted_status=$(cat "$expected.status")
  case $wanted_status in
    '' | *[!0-9]*) fail_now "$expected.status holds '$wanted_status', not an exit status" ;;
  esac
fi

expand() { placeholders fill "$name" "$1"; }

run=$scratch/run
run_host "$(dirname "$scenario")" "$name" "$expected.args" "$run" "$@"
fail_context=$scenario
expand "$expected.out" >"$scratch/want.out"
if [ -e "$expected.err" ]; then
  expand "$expected.err" >"$scratch/want.err"
elif [ -e "$expected.err-head" ]; then
  # Only the first lines are compared: the rest are the system's words.
  expand "$expected.err-head" >"$scratch/want.err"
  head -n "$(wc -l <"$scratch/want.err")" "$run.err" >"$scratch/head.err"
  mv "$scratch/head.err" "$run.err"
else
  : >"$scratch/want.err"
fi
expect_run "$run" "$wanted_status" "$scratch/want.out" "$scratch/want.err"
fail_context=''
finish "$scenario"
