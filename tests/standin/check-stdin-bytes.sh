#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# A scenario read from standard input ('-') is the same bytes as the same file opened by name: the
# host replays it alike, with the same transcript, messages and status. On Windows standard input
# would otherwise be in text mode, which ends the input at a 0x1A byte and drops the CR of a CR LF
# (so a line one byte over the limit with its CR would pass from standard input only).
#   sub-byte    CR LF lines and a note that holds a 0x1A byte: replayed whole both ways
#   long-line   a line of 4,096 bytes before its CR LF: refused both ways (the CR counts)
# usage: check-stdin-bytes.sh PLUGIN HOST...
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
plugin=$1
shift
scratch_folder
cd "$scratch" || fail_now "cannot enter $scratch"

# Runs $scenario.scn by name and from standard input; both runs end alike, the name in standard
# error aside ("stdin" for the second).
both_ways() {
  "$@" --plugin "$plugin" "$scenario.scn" >named.out 2>named.err </dev/null
  echo $? >named.status
  "$@" --plugin "$plugin" - <"$scenario.scn" >stdin.out 2>stdin.err
  echo $? >stdin.status
  sed "s/^stdin:/$scenario.scn:/" stdin.err >stdin.named-err
  for what in out status; do
    cmp -s "named.$what" "stdin.$what" || fail "the $what differs:
by name: $(cat "named.$what")
from standard input: $(cat "stdin.$what")"
  done
  cmp -s named.err stdin.named-err || fail "standard error differs:
by name: $(cat named.err)
from standard input: $(cat stdin.err)"
}

scenario='sub-byte'
fail_context=$scenario
printf 'bot 1\r\nnote "before\032after"\r\nconnect 1 6.6\r\n' >"$scenario.scn"
both_ways "$@"
grep -qF 'before\x1aafter' named.out || fail "the note is not whole: $(cat named.out)"
grep -qF 'DLL plugin connected.' named.out || fail "the line after the note was not replayed"
expect_status "$(cat named.status)" 0

scenario='long-line'
fail_context=$scenario
long=$(printf '%4089s' '' | tr ' ' x)
printf 'bot 1\r\nnote "%s"\r\nconnect 1 6.6\r\n' "$long" >"$scenario.scn"
both_ways "$@"
expect_status "$(cat named.status)" 2
grep -qF "$scenario.scn:2: the line is longer than 4096 bytes" named.err ||
  fail "standard error should refuse line 2; it holds: $(cat named.err)"

finish "a scenario from standard input reads as the file by name"
