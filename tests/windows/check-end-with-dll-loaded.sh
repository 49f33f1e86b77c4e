#!/bin/sh
# A host process that ends with the DLL loaded and 50 sessions alive (end-with-dll-loaded.exe):
# its end detaches the DLL, which must free nothing and let the process end as it would without
# the DLL: exit status 0, every line of its output, and nothing on standard error.
# usage: check-end-with-dll-loaded.sh PROGRAM DLL EMULATOR...
set -u
program=$1 dll=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" "$program" "$dll" >"$work/out" 2>"$work/err"
status=$?

# The C runtime writes its text-mode line ends as CR LF.
want="50 bots connected, 50 reports
main returns with the DLL loaded"
got=$(tr -d '\r' <"$work/out")
failed=0
fail() { echo "FAIL: $*"; failed=1; }
[ "$status" = 0 ] || fail "exit status $status, expected 0"
[ "$got" = "$want" ] || fail "standard output should be:
$want
it is:
$got"
[ -s "$work/err" ] && fail "standard error should be empty; it holds: $(cat "$work/err")"
[ "$failed" -eq 0 ] && echo "ok: the process ended with the DLL loaded: status 0, its whole output"
exit "$failed"
