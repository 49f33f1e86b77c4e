#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The stand-in host's failures that a row of a table cannot arrange (a full disk, a closed stream,
# a file that cannot be read, a line too long to keep in a table, a plug-in that goes during the
# run, no memory left): each ends the run with its message on standard error and its own exit
# status, never a crash and never a success. One CASE per test, from the table below, which CMake
# reads (--cases). A case whose system lacks what it needs (/dev/full, /proc/self/mem, ulimit -v)
# says so and exits 77, which CTest counts as skipped.
# usage: check-host-failures.sh CASE PLUGIN NOTALK HOST...
#        check-host-failures.sh --cases [--no-address-limit]
#          the cases, one a line; with --no-address-limit, those that need no limit on the host's
#          own address space (an emulator or a sanitizer reserves far more than the limit)
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
cases='
full-disk-file    the transcript of a scenario file written to /dev/full: status 4
full-disk-stdin   the same for a scenario read from standard input (-)
closed-output     the transcript written to a closed standard output: status 4
closed-pipe       the transcript written to a pipe that nobody reads: status 4, not SIGPIPE
usage-full-disk   --help and --version written to /dev/full: status 4
read-error        /proc/self/mem as the scenario (its reads fail with EIO): status 2
long-line         a line of 4096 bytes is read, one of 4097 refused as NAME:LINE: status 2
name-control-byte a scenario whose file name holds ESC: NAME:LINE: shows it escaped, status 2
reload-removed    the plug-in file removed during the run, then reload: status 3
reload-no-talk    the plug-in file replaced by a library without talk, then reload: status 3
out-of-memory     a scenario that outgrows the address space given (ulimit -v): status 5
'
if [ "${1-}" = --cases ]; then
  if [ "${2-}" = --no-address-limit ]; then
    case_names "$cases" out-of-memory
  else
    case_names "$cases"
  fi
  exit 0
fi
case=$1 plugin=$2 notalk=$3
shift 3
fail_context=$case
is_case "$cases" "$case" || fail_now "no such case"
scratch_folder

# FILE LINE WANT: line LINE of FILE (standard error) starts with WANT.
want_line_start() {
  got=$(sed -n "$2p" "$1")
  case $got in
    "$3"*) ;;
    *) fail "line $2 of standard error should start with '$3'; it is '$got'" ;;
  esac
}

# The first write fails at line 2; were the replay to go on, line 4 would end it with status 2.
game="$scratch/game.scn"
printf 'bot 1\nconnect 1 6.6\nleave 1\nfly 1\n' >"$game"
run=$scratch/run
full_disk="strellix-host: cannot write the transcript: No space left on device"

case $case in
  full-disk-file | full-disk-stdin)
    [ -c /dev/full ] || skip "this system has no /dev/full"
    if [ "$case" = full-disk-file ]; then
      "$@" --plugin "$plugin" "$game" >/dev/full 2>"$run.err" </dev/null
    else
      "$@" --plugin "$plugin" - >/dev/full 2>"$run.err" <"$game"
    fi
    expect_status $? 4
    expect_text "standard error" "$full_disk" "$run.err"
    ;;
  closed-output)
    "$@" --plugin "$plugin" "$game" >&- 2>"$run.err"
    expect_status $? 4
    expect_text "standard error" "strellix-host: cannot write the transcript: Bad file descriptor" \
      "$run.err"
    ;;
  closed-pipe)
    # A pipe whose reading end is closed before the host starts: its first write fails (EPIPE).
    mkfifo "$scratch/pipe"
    exec 5<>"$scratch/pipe" 6>"$scratch/pipe"
    exec 5<&-
    "$@" --plugin "$plugin" "$game" >&6 2>"$run.err"
    expect_status $? 4
    exec 6>&-
    expect_text "standard error" "strellix-host: cannot write the transcript: Broken pipe" \
      "$run.err"
    ;;
  usage-full-disk)
    [ -c /dev/full ] || skip "this system has no /dev/full"
    for option in --help --version; do
      "$@" "$option" >/dev/full 2>"$run.err"
      expect_status $? 4
      expect_text "standard error of $option" \
        "strellix-host: cannot write to standard output: No space left on device" "$run.err"
    done
    ;;
  read-error)
    [ -r /proc/self/mem ] || skip "this system has no /proc/self/mem"
    run_to "$run" "$@" --plugin "$plugin" /proc/self/mem
    expect_run "$run" 2 /dev/null \
      "$(text_file "strellix-host: cannot read /proc/self/mem: Input/output error")"
    ;;
  long-line)
    # Line 3 is a comment of 4096 bytes, the most a line may hold; line 4 holds one byte more.
    awk 'BEGIN {
      line = "#"; while (length(line) < 4096) line = line "x"
      print "bot 1"; print "connect 1 6.6"; print line; print line "x"; print "leave 1"
    }' >"$scratch/long.scn"
    (cd "$scratch" && run_to "$run" "$@" --plugin "$plugin" long.scn)
    expect_run "$run" 2 "$(text_file '> 1 Connect version 6.6 callback yes
< 1 Report "DLL plugin connected."')" \
      "$(text_file "long.scn:4: the line is longer than 4096 bytes")"
    ;;
  name-control-byte)
    # A name that no row can give (a row's scenario is named after the row): the message that
    # names the line echoes the file's name with its control byte escaped, never raw.
    printf 'bot 1\nbogus 1\n' >"$scratch/$(printf 'bad\033line.scn')"
    (cd "$scratch" && run_to "$run" "$@" --plugin "$plugin" "$(printf 'bad\033line.scn')")
    expect_run "$run" 2 /dev/null "$(text_file "bad\x1bline.scn:2: unknown step 'bogus'")"
    ;;
  reload-removed | reload-no-talk)
    # The host loads its own copy, reads the scenario from a pipe, and the copy is taken away once
    # the first Connect has been answered; then the scenario asks for a reload.
    copy="$scratch/$(basename "$plugin")"
    cp "$plugin" "$copy"
    mkfifo "$scratch/in"
    run_to "$run" "$@" --plugin "$copy" - <"$scratch/in" &
    exec 3>"$scratch/in"
    printf 'bot 1\nconnect 1 6.6\n' >&3
    tries=0
    until grep -q 'DLL plugin connected' "$run.out" 2>/dev/null; do
      tries=$((tries + 1))
      if [ "$tries" -gt 600 ]; then
        exec 3>&-
        wait
        fail_now "no answer to the first Connect within 60 s"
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
    expect_status "$(cat "$run.status")" 3
    expect_text "standard output" '> 1 Connect version 6.6 callback yes
< 1 Report "DLL plugin connected."
= unload' "$run.out"
    if [ "$case" = reload-removed ]; then
      want_line_start "$run.err" 1 "strellix-host: cannot load the plug-in $copy"
      want_line_start "$run.err" 2 "strellix-host: cannot load $copy: "
    else
      want_line_start "$run.err" 1 \
        "strellix-host: $copy is not a plug-in: it has no talk entry point"
      want_line_start "$run.err" 2 "strellix-host: $copy has no entry point "
    fi
    ;;
  out-of-memory)
    # Players with names of 4,000 bytes, 100 MB of them, in 64 MB of address space.
    awk 'BEGIN {
      pad = "x"; while (length(pad) < 3990) pad = pad "x"
      for (i = 1; i <= 25000; ++i) printf "join n%d%s ident %d level 0 ship 1\n", i, pad, i
    }' >"$scratch/big.scn"
    (ulimit -v 65536 2>/dev/null) || skip "ulimit -v is not available"
    (ulimit -v 65536 && exec "$@" --plugin "$plugin" "$scratch/big.scn") >/dev/null 2>"$run.err"
    expect_status $? 5
    expect_text "standard error" "strellix-host: out of memory" "$run.err"
    ;;
  *)
    fail_now "the table names the case, but nothing here runs it"
    ;;
esac
finish "$case"
