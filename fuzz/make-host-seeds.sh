#!/bin/sh
# Makes the seeds of the host's fuzz target in SEEDS, emptied first: the golden scenarios and the
# example game as they are, and each row of the tables of short runs (GOLDEN/*.rows, format:
# tests/golden/run-row.sh) that holds scenario lines, as the scenario that its `in` lines make,
# named TABLE-ROW.scn. Rows without `in` lines (command-line cases alone) give none.
# usage: make-host-seeds.sh SEEDS GOLDEN EXAMPLES
set -eu
seeds=$1 golden=$2 examples=$3
rm -rf "$seeds"
mkdir -p "$seeds"
cp "$golden"/*.scn "$examples"/*.scn "$seeds"/
for table in "$golden"/*.rows; do
  awk -v to="$seeds/$(basename "$table" .rows)-" '
    /^row / { if (file != "") close(file); name = $2; sub(/:.*/, "", name); file = ""; next }
    name != "" && /^in( |$)/ { file = to name ".scn"; print substr($0, 4) > file }
  ' "$table"
done
echo "$(find "$seeds" -type f | wc -l) seeds in $seeds"
