#!/bin/sh
# Runs one row of a table of short host runs (command-line.rows, refusals.rows; the format is at the
# top of rows.sh): the row becomes a scenario and its expected files in a folder of its own
# (rows.sh case), which run-golden.sh replays and compares. A row that the table does not hold, or
# holds malformed, fails the test naming the row.
# usage: run-row.sh TABLE NAME PLUGIN NOTALK MISBEHAVING HOST...
set -u
table=$1 row=$2
shift 2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$here/rows.sh" case "$table" "$row" "$work" || exit 1
echo "row $row of $table"
# Not exec: the shell has to stay to run the trap that removes $work. Its status is run-golden's.
sh "$here/run-golden.sh" "$work/$row.scn" "$work/$row" "$@"
