#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# A host process that ends with the DLL loaded and 50 sessions alive (end-with-dll-loaded.exe):
# its end detaches the DLL, which must free nothing and let the process end as it would without
# the DLL: exit status 0, every line of its output, and nothing on standard error.
# usage: check-end-with-dll-loaded.sh PROGRAM DLL EMULATOR...
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
program=$1 dll=$2
shift 2
scratch_folder

run_to "$scratch/run" "$@" "$program" "$dll"
# The C runtime writes its text-mode line ends as CR LF.
tr -d '\r' <"$scratch/run.out" >"$scratch/out"
mv "$scratch/out" "$scratch/run.out"
expect_run "$scratch/run" 0 "$(text_file "50 bots connected, 50 reports
main returns with the DLL loaded")" /dev/null
finish "the process ended with the DLL loaded: status 0, its whole output"
