#!/bin/sh
# The stand-in host in folders and with files named outside the system's ANSI code page, as an
# operator unpacks it into a folder named after themselves: it must take every name whole (UTF-16
# from the command line to the system) and show it as typed. With LANG=C.UTF-8 wine's ANSI code
# page is 1252, so Cyrillic and Chinese letters would each become '?' through an ANSI call; the
# Latin-1 folder and the one with a space are the cases that worked before and must keep working.
#   - the host, the DLL and the example in each folder: the example replays, its DLL found beside
#     the host;
#   - a scenario named in Cyrillic letters, and a --plugin path through a folder in Chinese ones;
#   - a missing scenario, and a missing plug-in, each named in such letters: the message shows the
#     name as typed (UTF-8 on standard error).
# usage: check-names.sh HOST-EXE DLL SCENARIO EXPECTED-OUT EMULATOR...
set -u
host=$1 dll=$2 scenario=$3 expected=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() { echo "FAIL: $*"; failed=1; }
# WHAT STATUS WANT-STATUS OUT WANT-OUT ERR WANT-ERR: one run's status, standard output and error.
check() {
  [ "$2" = "$3" ] || fail "$1: exit status $2, expected $3"
  cmp -s "$4" "$5" || fail "$1: standard output differs from $5: $(head -c 300 "$4")"
  if [ "$(cat "$6")" != "$7" ]; then
    fail "$1: standard error should be:
$7
it is:
$(cat "$6")"
  fi
}
: >"$work/none"

for folder in "Документы" "文件" "Café" "two words"; do
  mkdir -p "$work/$folder/strellix"
  cp "$host" "$work/$folder/strellix/strellix-host.exe"
  cp "$dll" "$work/$folder/strellix/strellix.dll"
  cp "$scenario" "$work/$folder/strellix/example.scn"
  (cd "$work/$folder/strellix" && "$@" ./strellix-host.exe example.scn) >"$work/out" 2>"$work/err"
  check "the example in $folder" $? 0 "$work/out" "$expected" "$work/err" ""
done

cd "$work" || exit 1
cp "$scenario" "Документы/арена.scn"
"$@" "Документы/strellix/strellix-host.exe" "Документы/арена.scn" >"$work/out" 2>"$work/err"
check "the scenario арена.scn" $? 0 "$work/out" "$expected" "$work/err" ""

"$@" "Café/strellix/strellix-host.exe" --plugin "文件/strellix/strellix.dll" "Café/strellix/example.scn" \
  >"$work/out" 2>"$work/err"
check "--plugin 文件/strellix/strellix.dll" $? 0 "$work/out" "$expected" "$work/err" ""

"$@" "Café/strellix/strellix-host.exe" "Документы/нет.scn" >"$work/out" 2>"$work/err"
check "a missing scenario" $? 2 "$work/out" "$work/none" "$work/err" \
  "strellix-host: cannot open Документы/нет.scn: No such file or directory"

"$@" "Café/strellix/strellix-host.exe" --plugin "文件/无.dll" "Café/strellix/example.scn" \
  >"$work/out" 2>"$work/err"
check "a missing plug-in" $? 3 "$work/out" "$work/none" "$work/err" \
  "strellix-host: cannot load the plug-in 文件/无.dll
strellix-host: cannot load 文件/无.dll: Module not found. (error 126)"

[ "$failed" -eq 0 ] && echo "ok: every folder and file name taken whole and shown as typed"
exit "$failed"
