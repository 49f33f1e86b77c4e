#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Prints a golden case kept as files (NAME.scn, NAME.out, and NAME.args, .status, .err or .err-head
# where present) as a row of a table (rows.sh row), to be appended to refusals.rows or
# command-line.rows. The scenario's lines are kept whole, comments included, so the line numbers
# in its messages still hold; the scenario's file name in the other files becomes @scenario@, and
# the usage text ending a stream @usage@. Review the row, move the first comment into the row's
# title if it helps, then remove the files.
# usage: tests/golden/to-row.sh PATH/NAME [ROW]   (ROW defaults to NAME without "error-")
set -u
here=$(dirname "$0")
case=$1
name=$(basename "$case")
row=${2:-${name#error-}}
for file in "$case.scn" "$case.out"; do
  if ! [ -r "$file" ]; then
    echo "to-row.sh: $file is missing or cannot be read" >&2
    exit 1
  fi
done
# shellcheck source=../lib.sh
. "$here/../lib.sh"
scratch_folder
plugin='' notalk='' misbehaving=''
# shellcheck source=host-run.sh
. "$here/host-run.sh"
cp "$case.scn" "$scratch/case.scn"
for extension in args out err err-head status; do
  if [ -e "$case.$extension" ]; then
    placeholders unfill "$name.scn" "$case.$extension" >"$scratch/case.$extension" || exit 1
  fi
done
sh "$here/rows.sh" row "$row" "$scratch/case"
