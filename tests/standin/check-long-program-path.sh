#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The host finds the plug-in beside itself whatever the length of its own path: copied, with the
# library, into folders that make the program's path 255, 256 and 257 bytes long and then 600,
# around the first buffer that it reads /proc/self/exe into (256 bytes) and well past it, and
# started from elsewhere without --plugin.
# usage: check-long-program-path.sh HOST PLUGIN SCENARIO
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
host=$1 plugin=$2 scenario=$3
scratch_folder
name=strellix-host
for length in 255 256 257 600; do
  # The folder, made of names of at most 100 bytes, leaves "/strellix-host" for the end.
  folder=$scratch
  want=$((length - ${#name} - 1))
  while [ $((want - ${#folder})) -gt 101 ]; do
    folder=$folder/$(printf '%99s' '' | tr ' ' d)
  done
  folder=$folder/$(printf "%$((want - ${#folder} - 1))s" '' | tr ' ' d)
  mkdir -p "$folder"
  cp "$host" "$folder/$name"
  cp "$plugin" "$folder/"
  program=$folder/$name
  if [ "${#program}" -ne "$length" ]; then
    fail "the program's path is ${#program} bytes, not $length"
    continue
  fi
  if sh "$(dirname "$0")/check-connected.sh" / "$program" "$scenario" >"$scratch/run"; then
    echo "ok: a program path of $length bytes"
  else
    cat "$scratch/run"
    fail "started as a program path of $length bytes (above)"
  fi
done
finish "the host found its plug-in beside itself at every length"
