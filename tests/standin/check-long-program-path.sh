#!/bin/sh
# The host finds the plug-in beside itself whatever the length of its own path: copied, with the
# library, into folders that make the program's path 255, 256 and 257 bytes long and then 600,
# around the first buffer that it reads /proc/self/exe into (256 bytes) and well past it, and
# started from elsewhere without --plugin.
# usage: check-long-program-path.sh HOST PLUGIN SCENARIO
set -u
host=$1 plugin=$2 scenario=$3
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
name=strellix-host
failed=0
for length in 255 256 257 600; do
  # The folder, made of names of at most 100 bytes, leaves "/strellix-host" for the end.
  folder=$work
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
    echo "FAIL: the program's path is ${#program} bytes, not $length"
    failed=1
    continue
  fi
  if sh "$(dirname "$0")/check-connected.sh" / "$program" "$scenario" >"$work/run"; then
    echo "ok: a program path of $length bytes"
  else
    cat "$work/run"
    echo "FAIL: started as a program path of $length bytes (above)"
    failed=1
  fi
done
exit "$failed"
