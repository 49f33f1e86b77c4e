#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The one reader and writer of the tables of short host runs (command-line.rows, refusals.rows).
#
# A table is a text file of rows. A row starts with a line `row NAME` (letters, digits, '-' and
# '_'; a ': what it shows' may follow) and runs to the next such line. Each of its lines is a
# keyword, one space and the rest of the line, taken exactly:
#   args ARGUMENTS   the host's arguments, at most once (default: host-run.sh's)
#   in LINE          a line of the scenario, which is NAME.scn (empty when the row has none)
#   out LINE         a line of standard output (none: the host writes nothing there)
#   err LINE         a line of standard error (none: the host writes nothing there)
#   err-head LINE    a first line of standard error, for messages that end in system detail
#   status N         the exit status: required, once
# `out @usage@` and `err @usage@` stand for the lines of usage.txt, the host's usage text. The
# placeholders of host-run.sh (@plugin@, @notalk@, @misbehaving@, @scenario@) work in args, out
# and err. Blank lines and lines starting with '#' are comments, inside a row too.
# A row given twice, a keyword that is not one of these, a row without a status and err beside
# err-head each fail naming the row; a row's name that is not as above fails naming the table.
#
# usage:
#   rows.sh names TABLE            each row's name, one a line, in the table's order
#   rows.sh case TABLE NAME DIR    the row's case files as run-golden.sh reads them: DIR/NAME.scn,
#                                  .out, .status, and .args, .err or .err-head where the row has
#                                  them
#   rows.sh cases TABLE DIR        the same for every row, printing their names
#   rows.sh rewrite TABLE DIR USAGE
#                                  TABLE again, each row's out, err (or err-head) and status lines
#                                  written where its first one stood, from DIR/NAME.out, .err and
#                                  .status; an err-head keeps as many lines as the row has, and
#                                  USAGE (the usage text) ending a stream becomes @usage@ again
#   rows.sh row NAME STEM          the case kept as files STEM.scn, .out, and .args, .status (0 when
#                                  absent), .err or .err-head where present, as the row NAME
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
. "$here/../lib.sh"
mode=${1-} table=${2-} want='' dir='' usage=$here/usage.txt
case $mode in
  names) [ $# -eq 2 ] ;;
  case) [ $# -eq 4 ] && want=$3 dir=$4 ;;
  cases) [ $# -eq 3 ] && dir=$3 ;;
  rewrite) [ $# -eq 4 ] && dir=$3 usage=$4 ;;
  row) [ $# -eq 3 ] && want=$2 dir=$3 table=/dev/null ;;  # dir: the case's stem
  *) false ;;
esac || {
  echo "usage: rows.sh names|case|cases|rewrite|row ... (see the top of rows.sh)" >&2
  exit 2
}
if ! { [ -f "$table" ] || [ "$mode" = row ]; } || ! [ -r "$table" ]; then
  fail_now "the table $table is missing or cannot be read"
fi
if ! { [ -f "$usage" ] && [ -r "$usage" ]; }; then
  fail_now "the usage text $usage is missing or cannot be read"
fi

[ "$mode" = row ] || dir=$dir/
# The rewrite reads the table twice: first for each row's number of err-head lines.
if [ "$mode" = rewrite ]; then set -- "$table" "$table"; else set -- "$table"; fi
exec awk -v mode="$mode" -v want="$want" -v dir="$dir" -v usage="$usage" -v q="'" '
  function fail(why) { print "FAIL: row " name " of " FILENAME ": " why; failed = 1; exit 1 }

  # ---- Reading: the lines of a row into its case files ----
  function emit(extension, text,   line) {
    if (text == "@usage@") {
      while ((getline line < usage) > 0) print line > (dir name "." extension)
      close(usage)
    } else {
      print text > (dir name "." extension)
    }
  }
  # The checks that need the whole row, and its files closed (a table has more rows than a
  # process may keep files open).
  function finish(   extension, e) {
    if (!inside) return
    inside = 0
    if (!("status" in once)) fail("no status line")
    if (("err" in streams) && ("err-head" in streams)) fail("both err and err-head")
    split("scn out err err-head args status", extension, " ")
    for (e in extension) close(dir name "." extension[e])
  }
  function read(   keyword, text) {
    keyword = $0; sub(/ .*/, "", keyword)
    text = substr($0, length(keyword) + 2)
    if (keyword == "in") print text > (dir name ".scn")
    else if (keyword == "out") emit("out", text)
    else if (keyword == "err" || keyword == "err-head") {
      emit(keyword, text)
      streams[keyword] = 1
    }
    else if (keyword == "args" || keyword == "status") {
      if (keyword in once) fail(keyword " given twice")
      once[keyword] = 1
      print text > (dir name "." keyword)
    }
    else fail("unknown keyword \"" keyword "\" in: " $0)
  }

  # ---- Writing: case files as the lines of a row ----
  # The lines of FILE (at most LIMIT, 0: all) as KEYWORD lines; the usage text ending them as
  # KEYWORD @usage@ when TAIL is set.
  function stream(keyword, file, limit, tail,   line, lines, count, i) {
    while ((getline line < file) > 0) lines[++count] = line
    close(file)
    if (limit > 0 && count > limit) count = limit
    tail = tail && usage_lines > 0 && count >= usage_lines
    for (i = 1; tail && i <= usage_lines; i++) {
      if (lines[count - usage_lines + i] != usage_line[i]) tail = 0
    }
    if (tail) count -= usage_lines
    for (i = 1; i <= count; i++) print (lines[i] == "" ? keyword : keyword " " lines[i])
    if (tail) print keyword " @usage@"
  }
  # The expectations of a row: STEM.out, ERR (its first HEAD lines as err-head; HEAD 0: all as err)
  # and STEM.status (0 when absent).
  function expectations(stem, err, head,   status) {
    stream("out", stem ".out", 0, 1)
    if (head > 0) stream("err-head", err, head, 1)
    else stream("err", err, 0, 1)
    if ((getline status < (stem ".status")) <= 0) status = 0
    print "status " status
  }

  BEGIN {
    while ((getline line < usage) > 0) usage_line[++usage_lines] = line
    close(usage)
    if (mode == "row") {
      print "row " want
      stream("args", dir ".args", 0, 0)
      stream("in", dir ".scn", 0, 0)
      while ((getline line < (dir ".err-head")) > 0) ++head
      close(dir ".err-head")
      if (head > 0) expectations(dir, dir ".err-head", head)
      else expectations(dir, dir ".err", 0)
      exit 0
    }
  }

  /^row / {
    finish()
    name = substr($0, 5); sub(/:.*/, "", name)
    if (name !~ /^[A-Za-z0-9_-]+$/) {
      print "FAIL: " FILENAME ": a row" q "s name is letters, digits, " q "-" q " and " q "_" q \
        ": " $0
      failed = 1; exit 1
    }
  }
  mode == "rewrite" && FNR == NR {
    if (/^err-head( |$)/ && name != "") ++heads[name]
    next
  }
  mode == "rewrite" {
    if (/^row /) { written = 0; print; next }
    if (name != "" && /^(out|err|err-head|status)( |$)/) {
      if (!written) expectations(dir name, dir name ".err", heads[name])
      written = 1
      next
    }
    print
    next
  }
  /^row / {
    if (want != "" && name != want) next
    if (name in given) fail("given twice")
    given[name] = 1
    if (mode == "names") { print name; next }
    inside = 1
    split("", once); split("", streams)
    printf "" > (dir name ".scn"); printf "" > (dir name ".out")
    if (mode == "cases") print name
    next
  }
  !inside || /^#/ || /^$/ { next }
  { read() }
  END {
    if (failed || mode == "row" || mode == "rewrite") exit failed
    finish()
    if (want != "" && !(want in given)) { name = want; fail("not in the table") }
  }
' "$@"
