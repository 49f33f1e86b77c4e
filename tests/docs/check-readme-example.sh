#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The README's example game is the one that ./run.sh plays: the first fenced block of its section
# "## An example game" is examples/game.scn and the second the transcript that the golden test
# golden.example holds for it (tests/golden/example-game.out), byte for byte.
# usage: check-readme-example.sh README SCENARIO TRANSCRIPT
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
readme=$1 scenario=$2 transcript=$3
scratch_folder

# block N: the lines of the section's Nth fenced block.
block() {
  awk -v want="$1" '
    /^## / { inside_section = ($0 == "## An example game"); next }
    !inside_section { next }
    /^```/ { if (fenced) ++count; fenced = !fenced; next }
    fenced && count == want - 1 { print }
  ' "$readme"
}

compare() {  # WHAT EXPECTED-FILE N
  block "$3" >"$scratch/block"
  if ! [ -s "$scratch/block" ]; then
    fail "$readme has no block $3 in its section \"## An example game\" ($1)"
  elif ! diff -u --label "$2" --label "$readme, $1" "$2" "$scratch/block"; then
    fail "the README's $1 is not $2 (above)"
  fi
}
compare "example game" "$scenario" 1
compare "transcript" "$transcript" 2
finish "the README shows $scenario and its transcript"
