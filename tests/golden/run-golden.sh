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
# shellcheck source=host-run.sh
. "$(dirname "$0")/host-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

name=$(basename "$scenario")

unreadable() {  # FILE: true when FILE cannot be read as a regular file
  ! { [ -f "$1" ] && [ -r "$1" ] && cat "$1" >/dev/null 2>&1; }
}
if unreadable "$scenario"; then
  echo "FAIL: the scenario $scenario is missing or cannot be read"
  exit 1
fi
if unreadable "$expected.out"; then
  echo "FAIL: $expected.out is missing or cannot be read (expected standard output)"
  exit 1
fi
for extension in args status err err-head; do
  if { [ -e "$expected.$extension" ] || [ -L "$expected.$extension" ]; } &&
    unreadable "$expected.$extension"; then
    echo "FAIL: $expected.$extension cannot be read"
    exit 1
  fi
done
if [ -e "$expected.err" ] && [ -e "$expected.err-head" ]; then
  echo "FAIL: both $expected.err and $expected.err-head given: one expectation for standard error"
  exit 1
fi
if [ -e "$expected.err-head" ] && ! [ -s "$expected.err-head" ]; then
  echo "FAIL: $expected.err-head is empty: it would accept any standard error"
  exit 1
fi
wanted_status=0
if [ -e "$expected.status" ]; then
  wanted_status=$(cat "$expected.status")
  case $wanted_status in
    '' | *[!0-9]*)
      echo "FAIL: $expected.status holds '$wanted_status', not an exit status"
      exit 1
      ;;
  esac
fi

expand() { placeholders fill "$name" "$1"; }

run_host "$(dirname "$scenario")" "$name" "$expected.args" "$work/got" "$@"
status=$(cat "$work/got.status")

failed=0
compare() {  # WHAT WANTED GOT
  if ! diff -u --label "expected $1" --label "actual $1" "$2" "$3"; then
    echo "FAIL: $1 of $scenario differs (above)"
    failed=1
  fi
}

expand "$expected.out" >"$work/want.out"
compare stdout "$work/want.out" "$work/got.out"

if [ "$status" != "$wanted_status" ]; then
  echo "FAIL: exit status $status, expected $wanted_status"
  failed=1
fi

if [ -e "$expected.err" ]; then
  expand "$expected.err" >"$work/want.err"
  compare stderr "$work/want.err" "$work/got.err"
elif [ -e "$expected.err-head" ]; then
  expand "$expected.err-head" >"$work/want.err"
  head -n "$(wc -l <"$work/want.err")" "$work/got.err" >"$work/err.head"
  compare "stderr (first lines)" "$work/want.err" "$work/err.head"
else
  compare stderr /dev/null "$work/got.err"
fi

[ "$failed" -eq 0 ] && echo "ok: $scenario"
exit "$failed"
