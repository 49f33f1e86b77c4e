#!/bin/sh
# Runs regenerate.sh into a temporary folder and compares what it wrote with the committed golden
# files: each expectation that it writes must be there, byte for byte, and each committed
# expectation (usage.txt, *.out, *.status, *.err, *.err-head, *.rows) must be one that it writes.
# So the recipe for accepting a change regenerates every golden file as its test reads it.
# usage: check-regenerate.sh PLUGIN NOTALK MISBEHAVING HOST...
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
into=$work/golden
if ! sh "$here/regenerate.sh" "$into" "$@" >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAIL: regenerate.sh failed"
  exit 1
fi
failed=0
for file in "$here"/usage.txt "$here"/*.out "$here"/*.status "$here"/*.err "$here"/*.err-head \
  "$here"/*.rows; do
  [ -e "$file" ] || continue
  name=$(basename "$file")
  if ! [ -e "$into/$name" ]; then
    echo "FAIL: regenerate.sh does not write $name"
    failed=1
  fi
done
for file in "$into"/*; do
  name=$(basename "$file")
  if ! diff -u --label "committed $name" --label "regenerated $name" "$here/$name" "$file"; then
    echo "FAIL: regenerate.sh writes $name otherwise (above)"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "ok: regenerate.sh writes every golden file as committed"
exit "$failed"
