#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Runs regenerate.sh into a temporary folder and compares what it wrote with the committed golden
# files: each expectation that it writes must be there, byte for byte, and each committed
# expectation (usage.txt, *.out, *.status, *.err, *.err-head, *.rows) must be one that it writes.
# So the recipe for accepting a change regenerates every golden file as its test reads it.
# usage: check-regenerate.sh PLUGIN NOTALK MISBEHAVING HOST...
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
. "$here/../lib.sh"
scratch_folder
into=$scratch/golden
if ! sh "$here/regenerate.sh" "$into" "$@" >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  fail_now "regenerate.sh failed"
fi
for file in "$here"/usage.txt "$here"/*.out "$here"/*.status "$here"/*.err "$here"/*.err-head \
  "$here"/*.rows; do
  [ -e "$file" ] || continue
  name=$(basename "$file")
  [ -e "$into/$name" ] || fail "regenerate.sh does not write $name"
done
for file in "$into"/*; do
  name=$(basename "$file")
  if ! diff -u --label "committed $name" --label "regenerated $name" "$here/$name" "$file"; then
    fail "regenerate.sh writes $name otherwise (above)"
  fi
done
finish "regenerate.sh writes every golden file as committed"
