#!/bin/sh
# Starts the host in FOLDER and requires it to end with status 0 after connecting its plug-in (the
# transcript line "DLL plugin connected."). The status is read before the transcript: a host that
# prints the line and then crashes fails. With --path DIR, DIR goes first in PATH, so that a HOST
# given by its name alone is found there.
# usage: check-connected.sh FOLDER [--path DIR] HOST...
set -u
folder=$1
shift
if [ "$1" = --path ]; then
  PATH=$2:$PATH
  shift 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$folder" && "$@") >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/out" "$work/err"
  echo "FAIL: the host ended with status $status, not 0: $*"
  exit 1
fi
if ! grep -F 'DLL plugin connected.' "$work/out"; then
  cat "$work/out" "$work/err"
  echo "FAIL: the host did not connect its plug-in: $*"
  exit 1
fi
