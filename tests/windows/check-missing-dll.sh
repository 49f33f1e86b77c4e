#!/bin/sh
# The stand-in host, alone in a folder without strellix.dll, as an operator might start it: it
# looks for the DLL beside itself, exits 3 and says so in the system's own words (FormatMessage's
# text for error 126, ERROR_MOD_NOT_FOUND), with the path written in Windows separators throughout.
# The folder is on wine's drive Z:, which maps the Unix root, so its Windows path is known here.
# usage: check-missing-dll.sh HOST-EXE SCENARIO WORDS EMULATOR...
set -u
host=$1 scenario=$2 words=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$(cd "$work" && pwd -P)/nodll
mkdir "$folder"
cp "$host" "$folder/strellix-host.exe"
cp "$scenario" "$folder/game.scn"

(cd "$folder" && "$@" ./strellix-host.exe game.scn) >"$work/out" 2>"$work/err"
status=$?

windows_folder="Z:$(printf '%s' "$folder" | tr / '\\')"
want="strellix-host: cannot load the plug-in $windows_folder\\strellix.dll
strellix-host: cannot load $windows_folder\\strellix.dll: $words (error 126)"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
[ "$status" = 3 ] || fail "exit status $status, expected 3"
[ -s "$work/out" ] && fail "standard output should be empty; it holds: $(cat "$work/out")"
if [ "$(cat "$work/err")" != "$want" ]; then
  fail "standard error should be:
$want
it is:
$(cat "$work/err")"
fi
grep -q / "$work/err" && fail "the message mixes / into a Windows path"
[ "$failed" -eq 0 ] && echo "ok: a missing DLL is reported as: $(tail -n 1 "$work/err")"
exit "$failed"
