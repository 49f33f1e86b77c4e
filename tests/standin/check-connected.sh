#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Starts the host in FOLDER and requires it to end with status 0 after connecting its plug-in (the
# transcript line "DLL plugin connected."). The status is read before the transcript: a host that
# prints the line and then crashes fails. With --path DIR, DIR goes first in PATH, so that a HOST
# given by its name alone is found there.
# usage: check-connected.sh FOLDER [--path DIR] HOST...
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
folder=$1
shift
if [ "$1" = --path ]; then
  PATH=$2:$PATH
  shift 2
fi
scratch_folder
(cd "$folder" && run_to "$scratch/run" "$@")
status=$(cat "$scratch/run.status")
if [ "$status" -ne 0 ]; then
  cat "$scratch/run.out" "$scratch/run.err"
  fail_now "the host ended with status $status, not 0: $*"
fi
if ! grep -F 'DLL plugin connected.' "$scratch/run.out"; then
  cat "$scratch/run.out" "$scratch/run.err"
  fail_now "the host did not connect its plug-in: $*"
fi
