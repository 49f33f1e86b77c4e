#!/bin/sh
# The README's example game is the one that ./run.sh plays: the first fenced block of its section
# "## An example game" is examples/game.scn and the second the transcript that the golden test
# golden.example holds for it (tests/golden/example-game.out), byte for byte.
# usage: check-readme-example.sh README SCENARIO TRANSCRIPT
set -u
readme=$1 scenario=$2 transcript=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# block N: the lines of the section's Nth fenced block.
block() {
  awk -v want="$1" '
    /^## / { inside_section = ($0 == "## An example game"); next }
    !inside_section { next }
    /^```/ { if (fenced) ++count; fenced = !fenced; next }
    fenced && count == want - 1 { print }
  ' "$readme"
}

failed=0
compare() {  # WHAT EXPECTED-FILE N
  block "$3" >"$work/block"
  if ! [ -s "$work/block" ]; then
    echo "FAIL: $readme has no block $3 in its section \"## An example game\" ($1)"
    failed=1
  elif ! diff -u --label "$2" --label "$readme, $1" "$2" "$work/block"; then
    echo "FAIL: the README's $1 is not $2 (above)"
    failed=1
  fi
}
compare "example game" "$scenario" 1
compare "transcript" "$transcript" 2
[ "$failed" -eq 0 ] && echo "ok: the README shows $scenario and its transcript"
exit "$failed"
