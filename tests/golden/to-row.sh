#!/bin/sh
# Prints a golden case kept as files (NAME.scn, NAME.out, and NAME.args, .status, .err or .err-head
# where present) as a row of a table (format: run-row.sh), to be appended to refusals.rows or
# command-line.rows. The scenario's lines are kept whole, comments included, so the line numbers
# in its messages still hold; the scenario's file name in them becomes @scenario@. Review the row,
# move the first comment into the row's title if it helps, then remove the files.
# usage: tests/golden/to-row.sh PATH/NAME [ROW]   (ROW defaults to NAME without "error-")
set -eu
case=$1
name=$(basename "$case")
row=${2:-${name#error-}}
for file in "$case.scn" "$case.out"; do
  if ! [ -r "$file" ]; then
    echo "to-row.sh: $file is missing or cannot be read" >&2
    exit 1
  fi
done

prefixed() {  # KEYWORD FILE: each line of FILE after KEYWORD, the scenario's name as @scenario@
  sed -e "s|$name\.scn|@scenario@|g" -e "s|^|$1 |" -e "s|^$1 \$|$1|" "$2"
}
echo "row $row"
if [ -e "$case.args" ]; then prefixed args "$case.args"; fi
prefixed in "$case.scn"
prefixed out "$case.out"
if [ -e "$case.err" ]; then prefixed err "$case.err"; fi
if [ -e "$case.err-head" ]; then prefixed err-head "$case.err-head"; fi
if [ -e "$case.status" ]; then echo "status $(cat "$case.status")"; else echo "status 0"; fi
