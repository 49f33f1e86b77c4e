#!/bin/sh
# Writes the golden expectations anew from what the host does now, each case run as its test runs
# it (run-golden.sh, run-row.sh): for a deliberate change of the host's output. Review the result
# with `git diff tests/golden` before committing it. It writes, into INTO:
#   usage.txt            the host's --help
#   NAME.out             for each NAME.scn here, with its NAME.args; NAME.status when the status is
#                        not 0, NAME.err when standard error is not empty (or NAME.err-head: as many
#                        first lines as the committed one has, the rest being the system's words)
#   example-game.out     for examples/game.scn
#   TABLE.rows           each table, every row's out, err (or err-head, as above) and status lines
#                        written from its args and in lines; its title, comments, args and in lines
#                        stay as they are
# In what the host wrote, the libraries' paths and a row's scenario name become @plugin@,
# @notalk@, @misbehaving@ and @scenario@ again, and in a row the usage text ending a stream
# becomes @usage@. Writing into this folder removes a .status or .err that no longer holds.
# tests/golden/check-regenerate.sh (test golden.regenerate) runs it into a temporary folder and
# compares the result with the committed files.
# usage: tests/golden/regenerate.sh [INTO [PLUGIN NOTALK MISBEHAVING HOST...]]
#   INTO defaults to tests/golden, the rest to the native build's (build/native); paths absolute.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
into=${1:-$here}
if [ $# -gt 0 ]; then shift; fi
if [ $# -ge 4 ]; then
  plugin=$1 notalk=$2 misbehaving=$3
  shift 3
else
  native=$root/build/native
  plugin=$native/libstrellix.so notalk=$native/tests/libstrellix_no_talk.so
  misbehaving=$native/tests/libstrellix_misbehaving.so
  set -- "$native/strellix-host"
fi
# "$@" is now the command that starts the host.
for file in "$plugin" "$notalk" "$misbehaving"; do
  if ! [ -f "$file" ]; then
    echo "regenerate.sh: $file is missing (build the tests first)" >&2
    exit 1
  fi
done
mkdir -p "$into" || exit 1
into=$(cd "$into" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
usage=$work/usage.txt
"$@" --help >"$usage" || exit 1
default_args="--plugin @plugin@ @scenario@"

# run FOLDER SCENARIO ARGUMENTS STEM HOST...: the host started in FOLDER with ARGUMENTS (the
# placeholders filled in) and SCENARIO on standard input; what it wrote in STEM.out and STEM.err,
# its exit status in STEM.status.
run() {
  folder=$1 scenario=$2 arguments=$3 stem=$4
  shift 4
  arguments=$(printf '%s\n' "$arguments" | sed -e "s|@plugin@|$plugin|g" -e "s|@notalk@|$notalk|g" \
    -e "s|@misbehaving@|$misbehaving|g" -e "s|@scenario@|$scenario|g")
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$folder" && "$@" $arguments <"$scenario") >"$stem.out" 2>"$stem.err"
  echo $? >"$stem.status"
}

# unexpand SCENARIO-NAME FILE: FILE with the libraries' paths and the scenario's name as
# placeholders.
unexpand() {
  awk -v scenario="$1" -v plugin="$plugin" -v notalk="$notalk" -v misbehaving="$misbehaving" '
    function swap(line, text, placeholder,   at, out) {
      out = ""
      while ((at = index(line, text)) > 0) {
        out = out substr(line, 1, at - 1) placeholder
        line = substr(line, at + length(text))
      }
      return out line
    }
    {
      line = swap($0, misbehaving, "@misbehaving@")
      line = swap(line, notalk, "@notalk@")
      line = swap(line, plugin, "@plugin@")
      print swap(line, scenario, "@scenario@")
    }' "$2"
}

# ---- The usage text and the cases kept as files ------------------------------------------------
cp "$usage" "$into/usage.txt"
for scenario in "$here"/*.scn "$root/examples/game.scn"; do
  name=$(basename "$scenario" .scn)
  case=$here/$name
  if [ "$scenario" = "$root/examples/game.scn" ]; then case=$here/example-game; fi
  target=$into/$(basename "$case")
  arguments=$default_args
  if [ -e "$case.args" ]; then arguments=$(cat "$case.args"); fi
  run "$(dirname "$scenario")" "$name.scn" "$arguments" "$work/case" "$@"
  cp "$work/case.out" "$target.out"
  rm -f "$target.status" "$target.err"
  if [ "$(cat "$work/case.status")" != 0 ]; then cp "$work/case.status" "$target.status"; fi
  if [ -e "$case.err-head" ]; then
    unexpand "$name.scn" "$work/case.err" | head -n "$(wc -l <"$case.err-head")" >"$target.err-head"
  elif [ -s "$work/case.err" ]; then
    unexpand "$name.scn" "$work/case.err" >"$target.err"
  fi
done

# ---- The tables of rows ------------------------------------------------------------------------
for table in "$here"/*.rows; do
  rows=$work/rows
  rm -rf "$rows"
  mkdir "$rows"
  # Each row's scenario (ROW.scn), arguments (ROW.args) and number of err-head lines (ROW.head).
  awk -v to="$rows/" -v default_args="$default_args" '
    function finish() {
      if (name == "") return
      printf "" >> (to name ".scn"); close(to name ".scn")
      print (args == "" ? default_args : args) > (to name ".args"); close(to name ".args")
      print head + 0 > (to name ".head"); close(to name ".head")
      print name > (to "names")
    }
    /^row / { finish(); name = $2; sub(/:.*/, "", name); args = ""; head = 0; next }
    name == "" { next }
    /^in( |$)/ { print substr($0, 4) > (to name ".scn") }
    /^args / { args = substr($0, 6) }
    /^err-head( |$)/ { ++head }
    END { finish() }
  ' "$table"
  while IFS= read -r name; do
    run "$rows" "$name.scn" "$(cat "$rows/$name.args")" "$rows/$name" "$@"
    unexpand "$name.scn" "$rows/$name.out" >"$rows/$name.out-lines"
    unexpand "$name.scn" "$rows/$name.err" >"$rows/$name.err-lines"
  done <"$rows/names"
  # The table again, each row's expectations replaced where its first one stood.
  awk -v from="$rows/" -v usage="$usage" '
    BEGIN { while ((getline line < usage) > 0) usage_line[++usage_lines] = line }
    # The lines of FILE (at most LIMIT, 0: all) as KEYWORD lines; the usage text ending them as
    # KEYWORD @usage@.
    function stream(keyword, file, limit,   line, lines, count, i, tail) {
      while ((getline line < file) > 0) lines[++count] = line
      close(file)
      if (limit > 0 && count > limit) count = limit
      tail = usage_lines > 0 && count >= usage_lines
      for (i = 1; tail && i <= usage_lines; i++) {
        if (lines[count - usage_lines + i] != usage_line[i]) tail = 0
      }
      if (tail) count -= usage_lines
      for (i = 1; i <= count; i++) print (lines[i] == "" ? keyword : keyword " " lines[i])
      if (tail) print keyword " @usage@"
    }
    function expectations(name,   head, status) {
      stream("out", from name ".out-lines", 0)
      getline head < (from name ".head")
      if (head > 0) stream("err-head", from name ".err-lines", head)
      else stream("err", from name ".err-lines", 0)
      getline status < (from name ".status")
      print "status " status
    }
    /^row / { name = $2; sub(/:.*/, "", name); written = 0; print; next }
    name != "" && /^(out|err|err-head|status)( |$)/ {
      if (!written) expectations(name)
      written = 1
      next
    }
    { print }
  ' "$table" >"$work/table" || exit 1
  cp "$work/table" "$into/$(basename "$table")"
done
echo "written into $into"
