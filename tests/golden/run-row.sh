#!/bin/sh
# Runs one row of a table of short host runs (command-line.rows, refusals.rows): the row becomes a
# scenario and its expected files in a folder of its own, which run-golden.sh replays and compares.
#
# A table is a text file of rows. A row starts with a line `row NAME` (letters, digits, '-' and
# '_'; a ': what it shows' may follow) and runs to the next such line. Each of its lines is a
# keyword, one space and the rest of the line, taken exactly:
#   args ARGUMENTS   the host's arguments, at most once (default: --plugin @plugin@ @scenario@)
#   in LINE          a line of the scenario, which is NAME.scn (empty when the row has none)
#   out LINE         a line of standard output (none: the host writes nothing there)
#   err LINE         a line of standard error (none: the host writes nothing there)
#   err-head LINE    a first line of standard error, for messages that end in system detail
#   status N         the exit status: required, once
# `out @usage@` and `err @usage@` stand for the lines of usage.txt, the host's usage text. The
# placeholders of run-golden.sh (@plugin@, @notalk@, @misbehaving@, @scenario@) work in args, out
# and err. Blank lines and lines starting with '#' are comments, inside a row too.
# to-row.sh prints a golden case kept as files (NAME.scn, .out, ...) as a row.
# A row that is not in the table, a keyword that is not one of these, a row without a status and
# err beside err-head each fail the test naming the row.
# usage: run-row.sh TABLE NAME PLUGIN NOTALK MISBEHAVING HOST...
set -u
table=$1 row=$2
shift 2
here=$(dirname "$0")
usage=$here/usage.txt
for file in "$table" "$usage"; do
  if ! { [ -f "$file" ] && [ -r "$file" ]; }; then
    echo "FAIL: row $row: $file is missing or cannot be read"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! awk -v row="$row" -v usage="$usage" -v to="$work/$row" '
  function fail(why) { print "FAIL: row " row " of " FILENAME ": " why; failed = 1; exit 1 }
  function emit(extension, text,   line) {
    if (text == "@usage@") {
      while ((getline line < usage) > 0) print line > (to "." extension)
      close(usage)
    } else {
      print text > (to "." extension)
    }
  }
  /^row / {
    name = $2; sub(/:.*/, "", name)
    if (inside) { inside = 0; done = 1 }
    if (name == row) {
      if (done || inside) fail("given twice")
      inside = 1; seen = 1
      printf "" > (to ".scn"); printf "" > (to ".out")
    }
    next
  }
  !inside { next }
  /^#/ || /^$/ { next }
  {
    keyword = $0; sub(/ .*/, "", keyword)
    text = substr($0, length(keyword) + 2)
    if (keyword == "in") print text > (to ".scn")
    else if (keyword == "out") emit("out", text)
    else if (keyword == "err" || keyword == "err-head") { emit(keyword, text); streams[keyword] = 1 }
    else if (keyword == "args" || keyword == "status") {
      if (keyword in once) fail(keyword " given twice")
      once[keyword] = 1
      print text > (to "." keyword)
    }
    else fail("unknown keyword \"" keyword "\" in: " $0)
  }
  END {
    if (failed) exit 1
    if (!seen) fail("not in the table")
    if (!("status" in once)) fail("no status line")
    if (("err" in streams) && ("err-head" in streams)) fail("both err and err-head")
  }
' "$table"; then
  exit 1
fi

echo "row $row of $table"
# Not exec: the shell has to stay to run the trap that removes $work. Its status is run-golden's.
sh "$here/run-golden.sh" "$work/$row.scn" "$work/$row" "$@"
