#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Runs one row of a table of short host runs (command-line.rows, refusals.rows; the format is at the
# top of rows.sh): the row becomes a scenario and its expected files in a folder of its own
# (rows.sh case), which run-golden.sh replays and compares. A row that the table does not hold, or
# holds malformed, fails the test naming the row.
# usage: run-row.sh TABLE NAME PLUGIN NOTALK MISBEHAVING HOST...
set -u
table=$1 row=$2
shift 2
here=$(dirname "$0")
# shellcheck source=../lib.sh
. "$here/../lib.sh"
scratch_folder
sh "$here/rows.sh" case "$table" "$row" "$scratch" || exit 1
echo "row $row of $table"
# Not exec: the shell has to stay to run the trap that removes $scratch. Its status is run-golden's.
sh "$here/run-golden.sh" "$scratch/$row.scn" "$scratch/$row" "$@"
