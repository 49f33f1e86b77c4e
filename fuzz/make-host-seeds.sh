#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Makes the seeds of the host's fuzz target in SEEDS, emptied first: the golden scenarios and the
# example game as they are, and each row of the tables of short runs (GOLDEN/*.rows, read by
# GOLDEN/rows.sh) that holds scenario lines, as the scenario that its `in` lines make, named
# TABLE-ROW.scn. Rows without `in` lines (command-line cases alone) give none.
# usage: make-host-seeds.sh SEEDS GOLDEN EXAMPLES
set -eu
# shellcheck source=../tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
seeds=$1 golden=$2 examples=$3
rm -rf "$seeds"
mkdir -p "$seeds"
cp "$golden"/*.scn "$examples"/*.scn "$seeds"/
scratch_folder
rows=$scratch
for table in "$golden"/*.rows; do
  sh "$golden/rows.sh" cases "$table" "$rows" >"$rows/names"
  while IFS= read -r name; do
    # An `in` line writes at least its line end: only a row without one leaves an empty scenario.
    if [ -s "$rows/$name.scn" ]; then
      cp "$rows/$name.scn" "$seeds/$(basename "$table" .rows)-$name.scn"
    fi
  done <"$rows/names"
done
echo "$(find "$seeds" -type f | wc -l) seeds in $seeds"
