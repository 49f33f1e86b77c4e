#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The stand-in host, alone in a folder without strellix.dll, as an operator might start it: it
# looks for the DLL beside itself, exits 3 and says so in the system's own words (FormatMessage's
# text for error 126, ERROR_MOD_NOT_FOUND), with the path written in Windows separators throughout.
# The folder is on wine's drive Z:, which maps the Unix root, so its Windows path is known here.
# usage: check-missing-dll.sh HOST-EXE SCENARIO WORDS EMULATOR...
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
host=$1 scenario=$2 words=$3
shift 3
scratch_folder
folder=$scratch/nodll
mkdir "$folder"
cp "$host" "$folder/strellix-host.exe"
cp "$scenario" "$folder/game.scn"

(cd "$folder" && run_to "$scratch/run" "$@" ./strellix-host.exe game.scn)

windows_folder="Z:$(printf '%s' "$folder" | tr / '\\')"
dll="$windows_folder\\strellix.dll"
expect_run "$scratch/run" 3 /dev/null "$(text_file "strellix-host: cannot load the plug-in $dll
strellix-host: cannot load $dll: $words (error 126)")"
grep -q / "$scratch/run.err" && fail "the message mixes / into a Windows path"
finish "a missing DLL is reported as: $(tail -n 1 "$scratch/run.err")"
