#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Writes the golden expectations anew from what the host does now, each case run as its test runs
# it (run-golden.sh, run-row.sh): for a deliberate change of the host's output. Review the result
# with `git diff tests/golden` before committing it. It writes, into INTO:
#   usage.txt            the host's --help
#   NAME.out             for each NAME.scn here, with its NAME.args; NAME.status when the status is
#                        not 0, NAME.err when standard error is not empty (or NAME.err-head: as many
#                        first lines as the committed one has, the rest being the system's words)
#   example-game.out     for examples/game.scn
#   TABLE.rows           each table, every row's out, err (or err-head, as above) and status lines
#                        written from its args and in lines (rows.sh rewrite); its title, comments,
#                        args and in lines stay as they are
# In what the host wrote, the libraries' paths and the scenario's name become @plugin@, @notalk@,
# @misbehaving@ and @scenario@ again (host-run.sh), and in a row the usage text ending a stream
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
# shellcheck source=../lib.sh
. "$here/../lib.sh"
# shellcheck source=host-run.sh
. "$here/host-run.sh"
# "$@" is now the command that starts the host.
for file in "$plugin" "$notalk" "$misbehaving"; do
  if ! [ -f "$file" ]; then
    echo "regenerate.sh: $file is missing (build the tests first)" >&2
    exit 1
  fi
done
mkdir -p "$into" || exit 1
into=$(cd "$into" && pwd)
scratch_folder
usage=$scratch/usage.txt
"$@" --help >"$usage" || exit 1

# ---- The usage text and the cases kept as files ------------------------------------------------
cp "$usage" "$into/usage.txt"
for scenario in "$here"/*.scn "$root/examples/game.scn"; do
  name=$(basename "$scenario" .scn)
  case=$here/$name
  if [ "$scenario" = "$root/examples/game.scn" ]; then case=$here/example-game; fi
  target=$into/$(basename "$case")
  run_host "$(dirname "$scenario")" "$name.scn" "$case.args" "$scratch/case" "$@"
  cp "$scratch/case.out" "$target.out"
  rm -f "$target.status" "$target.err"
  if [ "$(cat "$scratch/case.status")" != 0 ]; then cp "$scratch/case.status" "$target.status"; fi
  if [ -e "$case.err-head" ]; then
    placeholders unfill "$name.scn" "$scratch/case.err" | head -n "$(wc -l <"$case.err-head")" \
      >"$target.err-head"
  elif [ -s "$scratch/case.err" ]; then
    placeholders unfill "$name.scn" "$scratch/case.err" >"$target.err"
  fi
done

# ---- The tables of rows: each row run from its case files, its expectations written anew -------
for table in "$here"/*.rows; do
  rows=$scratch/rows
  rm -rf "$rows"
  mkdir "$rows"
  sh "$here/rows.sh" cases "$table" "$rows" >"$scratch/names" || exit 1
  while IFS= read -r name; do
    run_host "$rows" "$name.scn" "$rows/$name.args" "$scratch/row" "$@"
    placeholders unfill "$name.scn" "$scratch/row.out" >"$rows/$name.out"
    placeholders unfill "$name.scn" "$scratch/row.err" >"$rows/$name.err"
    cp "$scratch/row.status" "$rows/$name.status"
  done <"$scratch/names"
  sh "$here/rows.sh" rewrite "$table" "$rows" "$usage" >"$scratch/table" || exit 1
  cp "$scratch/table" "$into/$(basename "$table")"
done
echo "written into $into"
