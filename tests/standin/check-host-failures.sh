#!/bin/sh
# The stand-in host's failures that a row of a table cannot arrange (a full disk, a closed stream,
# a file that cannot be read, a line too long to keep in a table, a plug-in that goes during the
# run, no memory left): each ends the run with its message on standard error and its own exit
# status, never a crash and never a success. One CASE per test:
#   full-disk-file    the transcript of a scenario file written to /dev/full: status 4
#   full-disk-stdin   the same for a scenario read from standard input ('-')
#   closed-output     the transcript written to a closed standard output: status 4
#   closed-pipe       the transcript written to a pipe that nobody reads: status 4, not SIGPIPE
#   usage-full-disk   --help and --version written to /dev/full: status 4
#   read-error        /proc/self/mem as the scenario (its reads fail with EIO): status 2
#   long-line         a line of 4096 bytes is read, one of 4097 refused as NAME:LINE: status 2
#   reload-removed    the plug-in file removed during the run, then 'reload': status 3
#   reload-no-talk    the plug-in file replaced by a library without talk, then 'reload': status 3
#   out-of-memory     a scenario that outgrows the address space given (ulimit -v): status 5
# A case whose system lacks what it needs (/dev/full, /proc/self/mem, ulimit -v) says so and exits
# 77, which CTest counts as skipped.
# usage: check-host-failures.sh CASE PLUGIN NOTALK HOST...
set -u
case=$1 plugin=$2 notalk=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "FAIL: $case: $*"
  failed=1
}
skip() {
  echo "SKIP: $case: $*"
  exit 77
}
# STATUS WANT: the exit status of the run was WANT.
want_status() {
  [ "$1" = "$2" ] || fail "exit status $1, expected $2"
}
# FILE WANT: FILE holds exactly the lines WANT.
want_text() {
  if [ "$(cat "$1")" != "$2" ]; then
    fail "$(basename "$1") should be:
$2
it is:
$(cat "$1")"
  fi
}
# FILE LINE WANT: line LINE of FILE starts with WANT.
want_line_start() {
  got=$(sed -n "$2p" "$1")
  case $got in
    "$3"*) ;;
    *) fail "line $2 of $(basename "$1") should start with '$3'; it is '$got'" ;;
  esac
}

# The first write fails at line 2; were the replay to go on, line 4 would end it with status 2.
game="$work/game.scn"
printf 'bot 1\nconnect 1 6.6\nleave 1\nfly 1\n' >"$game"
full_disk="strellix-host: cannot write the transcript: No space left on device"

case $case in
  full-disk-file | full-disk-stdin)
    [ -c /dev/full ] || skip "this system has no /dev/full"
    if [ "$case" = full-disk-file ]; then
      "$@" --plugin "$plugin" "$game" >/dev/full 2>"$work/err" </dev/null
    else
      "$@" --plugin "$plugin" - >/dev/full 2>"$work/err" <"$game"
    fi
    want_status $? 4
    want_text "$work/err" "$full_disk"
    ;;
  closed-output)
    "$@" --plugin "$plugin" "$game" >&- 2>"$work/err"
    want_status $? 4
    want_text "$work/err" "strellix-host: cannot write the transcript: Bad file descriptor"
    ;;
  closed-pipe)
    # A pipe whose reading end is closed before the host starts: its first write fails (EPIPE).
    mkfifo "$work/pipe"
    exec 5<>"$work/pipe" 6>"$work/pipe"
    exec 5<&-
    "$@" --plugin "$plugin" "$game" >&6 2>"$work/err"
    want_status $? 4
    exec 6>&-
    want_text "$work/err" "strellix-host: cannot write the transcript: Broken pipe"
    ;;
  usage-full-disk)
    [ -c /dev/full ] || skip "this system has no /dev/full"
    for option in --help --version; do
      "$@" "$option" >/dev/full 2>"$work/err"
      want_status $? 4
      want_text "$work/err" "strellix-host: cannot write to standard output: No space left on device"
    done
    ;;
  read-error)
    [ -r /proc/self/mem ] || skip "this system has no /proc/self/mem"
    "$@" --plugin "$plugin" /proc/self/mem >"$work/out" 2>"$work/err"
    want_status $? 2
    want_text "$work/out" ""
    want_text "$work/err" "strellix-host: cannot read /proc/self/mem: Input/output error"
    ;;
  long-line)
    # Line 3 is a comment of 4096 bytes, the most a line may hold; line 4 holds one byte more.
    awk 'BEGIN {
      line = "#"; while (length(line) < 4096) line = line "x"
      print "bot 1"; print "connect 1 6.6"; print line; print line "x"; print "leave 1"
    }' >"$work/long.scn"
    (cd "$work" && "$@" --plugin "$plugin" long.scn) >"$work/out" 2>"$work/err"
    want_status $? 2
    want_text "$work/out" '> 1 Connect version 6.6 callback yes
< 1 Report "DLL plugin connected."'
    want_text "$work/err" "long.scn:4: the line is longer than 4096 bytes"
    ;;
  reload-removed | reload-no-talk)
    # The host loads its own copy, reads the scenario from a pipe, and the copy is taken away once
    # the first Connect has been answered; then the scenario asks for a reload.
    copy="$work/$(basename "$plugin")"
    cp "$plugin" "$copy"
    mkfifo "$work/in"
    ("$@" --plugin "$copy" - <"$work/in" >"$work/out" 2>"$work/err"; echo $? >"$work/status") &
    exec 3>"$work/in"
    printf 'bot 1\nconnect 1 6.6\n' >&3
    tries=0
    until grep -q 'DLL plugin connected' "$work/out" 2>/dev/null; do
      tries=$((tries + 1))
      if [ "$tries" -gt 600 ]; then
        exec 3>&-
        wait
        fail "no answer to the first Connect within 60 s"
        exit 1
      fi
      sleep 0.1
    done
    if [ "$case" = reload-removed ]; then
      rm "$copy"
    else
      cp "$notalk" "$copy.new" && mv "$copy.new" "$copy"
    fi
    printf 'reload\nconnect 1 6.6\n' >&3
    exec 3>&-
    wait
    want_status "$(cat "$work/status")" 3
    want_text "$work/out" '> 1 Connect version 6.6 callback yes
< 1 Report "DLL plugin connected."
= unload'
    if [ "$case" = reload-removed ]; then
      want_line_start "$work/err" 1 "strellix-host: cannot load the plug-in $copy"
      want_line_start "$work/err" 2 "strellix-host: cannot load $copy: "
    else
      want_line_start "$work/err" 1 "strellix-host: $copy is not a plug-in: it has no talk entry point"
      want_line_start "$work/err" 2 "strellix-host: $copy has no entry point "
    fi
    ;;
  out-of-memory)
    # Players with names of 4,000 bytes, 100 MB of them, in 64 MB of address space.
    awk 'BEGIN {
      pad = "x"; while (length(pad) < 3990) pad = pad "x"
      for (i = 1; i <= 25000; ++i) printf "join n%d%s ident %d level 0 ship 1\n", i, pad, i
    }' >"$work/big.scn"
    (ulimit -v 65536 2>/dev/null) || skip "ulimit -v is not available"
    (ulimit -v 65536 && exec "$@" --plugin "$plugin" "$work/big.scn") >/dev/null 2>"$work/err"
    want_status $? 5
    want_text "$work/err" "strellix-host: out of memory"
    ;;
  *)
    fail "no such case"
    ;;
esac

[ "$failed" -eq 0 ] && echo "ok: $case"
exit "$failed"
