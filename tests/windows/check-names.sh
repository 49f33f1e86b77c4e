#!/bin/sh
# shellcheck source-path=SCRIPTDIR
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
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
host=$1 dll=$2 scenario=$3 expected=$4
shift 4
scratch_folder
run=$scratch/run

# WHAT STATUS OUT ERR: the run of run_to, named WHAT in its failures (expect_run).
check() {
  fail_context=$1
  expect_run "$run" "$2" "$3" "$4"
  fail_context=''
}

for folder in "Документы" "文件" "Café" "two words"; do
  mkdir -p "$scratch/$folder/strellix"
  cp "$host" "$scratch/$folder/strellix/strellix-host.exe"
  cp "$dll" "$scratch/$folder/strellix/strellix.dll"
  cp "$scenario" "$scratch/$folder/strellix/example.scn"
  (cd "$scratch/$folder/strellix" && run_to "$run" "$@" ./strellix-host.exe example.scn)
  check "the example in $folder" 0 "$expected" /dev/null
done

cd "$scratch" || exit 1
cp "$scenario" "Документы/арена.scn"
run_to "$run" "$@" "Документы/strellix/strellix-host.exe" "Документы/арена.scn"
check "the scenario арена.scn" 0 "$expected" /dev/null

run_to "$run" "$@" "Café/strellix/strellix-host.exe" --plugin "文件/strellix/strellix.dll" \
  "Café/strellix/example.scn"
check "--plugin 文件/strellix/strellix.dll" 0 "$expected" /dev/null

run_to "$run" "$@" "Café/strellix/strellix-host.exe" "Документы/нет.scn"
check "a missing scenario" 2 /dev/null \
  "$(text_file "strellix-host: cannot open Документы/нет.scn: No such file or directory")"

run_to "$run" "$@" "Café/strellix/strellix-host.exe" --plugin "文件/无.dll" "Café/strellix/example.scn"
check "a missing plug-in" 3 /dev/null "$(text_file "strellix-host: cannot load the plug-in 文件/无.dll
strellix-host: cannot load 文件/无.dll: Module not found. (error 126)")"

finish "every folder and file name taken whole and shown as typed"
