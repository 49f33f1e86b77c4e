#!/bin/sh
# Whether the stand-in host waits for Enter before it ends, tried for real under wine32. A terminal
# (script(1)) gives the host a console of its own with one process on it, as a double-click does on
# Windows; what is piped into script is typed on that console. The terminal's CR-to-LF translation
# is turned off (stty -icrnl), so that a typed CR reaches the console as Enter.
#   alone            a console, standard input and output on it: the prompt is shown and the host
#                    ends only after Enter, which is typed once the prompt is seen, 2 s later
#   alone-missing    the same for a scenario named in Cyrillic letters that does not exist: the
#                    message shows the name as typed on the console (UTF-8 output), status 2
#   alone-any-language  the same, replaying the golden game of players named in Cyrillic, Chinese
#                    and Latin letters with notes in Russian: the console shows them as written
#   output-to-file   a console, standard output sent to a file: no prompt, no wait
#   input-from-file  a console, standard input read from a file: no prompt, no wait
#   no-console       no terminal at all, a pipe that never ends as standard input: no wait
# A host that waits when it should not is ended by the time limit and fails the case. A wine
# program cannot start another here, so "started from a Command Prompt" (two processes on the
# console) is held by the decision's own table (ConsoleTest.cpp).
# usage: check-console-wait.sh CASE HOST-EXE DLL SCENARIO EXPECTED-OUT EMULATOR...
set -u
case=$1 host=$2 dll=$3 scenario=$4 expected=$5
shift 5
golden=$(cd "$(dirname "$0")/../golden" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host" "$work/strellix-host.exe"
cp "$dll" "$work/strellix.dll"
cp "$scenario" "$work/game.scn"
cd "$work" || exit 1
limit=90
prompt="Press Enter to close this window."

failed=0
fail() { echo "FAIL: $case: $*"; failed=1; }

# The text that the console drew: it draws a blank as an erase and a step right (ESC[K ESC[1C),
# and each letter between cursor codes, which are removed.
drawn() { sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' log | tr -d '\r'; }

# COMMAND: runs COMMAND in the work folder on a terminal, then stamps its end and its status.
# Until the terminal's log shows the prompt nothing is typed; then, after 2 s, a CR (Enter).
on_terminal() {
  emulator=""
  for word in "$@"; do emulator="$emulator '$word'"; done
  : >log
  {
    waited=0
    while ! drawn | grep -qF "$prompt" && ! [ -f ended ] && [ "$waited" -lt "$limit" ]; do
      sleep 1
      waited=$((waited + 1))
    done
    sleep 2
    date +%s >typed
    printf '\r'
  } | timeout "$limit" script -qfc "stty -icrnl; $emulator $command; echo \$? >status; date +%s >ended" \
    log >/dev/null 2>&1
  [ -f ended ] || fail "the host did not end within $limit s"
}

case $case in
  alone)
    command="./strellix-host.exe game.scn"
    on_terminal "$@"
    drawn | grep -qF "$prompt" || fail "no prompt on the console; it shows: $(drawn | tail -n 3)"
    if [ -f ended ] && [ "$(cat ended)" -lt "$(cat typed)" ]; then
      fail "the host ended before Enter was typed"
    fi
    ;;
  alone-missing)
    command="./strellix-host.exe нет.scn"
    on_terminal "$@"
    message="strellix-host: cannot open нет.scn: No such file or directory"
    drawn | grep -qF "$message" || fail "the console should show '$message'; it shows: $(drawn)"
    drawn | grep -qF "$prompt" || fail "no prompt on the console after the message"
    if [ -f status ] && [ "$(cat status)" != 2 ]; then fail "exit status $(cat status), expected 2"; fi
    rm -f status  # checked here: the end of the script wants 0
    ;;
  alone-any-language)
    cp "$golden/names-in-any-language.scn" any.scn
    command="./strellix-host.exe any.scn"
    on_terminal "$@"
    # Whole lines of the golden transcript that fit the console's width, as the console draws them.
    for line in '= join Дмитрий ident 100 level 0 ship 1' '= join "Zoë Kim" ident 101 level 0 ship 4' \
      '= join 李 ident 102 level 0 ship 2' '# Дмитрий берёт мяч в корабле 1 и переходит в корабль 3.' \
      '> 1 Command from 李 "帮助 我"' '> 1 Event code 19 p0 &李 p1 &"free" p2 &players'; do
      grep -qxF -- "$line" "$golden/names-in-any-language.out" || fail "'$line' is not in the golden"
      drawn | grep -qF -- "$line" || fail "the console should show '$line'; it shows: $(drawn)"
    done
    drawn | grep -qF "$prompt" || fail "no prompt on the console after the transcript"
    ;;
  output-to-file | input-from-file)
    if [ "$case" = output-to-file ]; then
      command="./strellix-host.exe game.scn >out"
    else
      command="./strellix-host.exe game.scn <game.scn >out"
    fi
    on_terminal "$@"
    { drawn | grep -qF "$prompt" || grep -qF "$prompt" out; } && fail "the host asked for Enter"
    cmp -s out "$expected" || fail "the transcript in the file differs from $expected"
    ;;
  no-console)
    # A pipe whose writing end stays open here: a read of it waits for ever.
    mkfifo input
    exec 3<>input
    timeout "$limit" "$@" ./strellix-host.exe game.scn <input >out 2>err
    echo $? >status
    exec 3>&-
    [ "$(cat status)" = 124 ] && fail "the host waited until the time limit"
    [ -s err ] && fail "standard error should be empty; it holds: $(cat err)"
    cmp -s out "$expected" || fail "the transcript differs from $expected"
    ;;
  *)
    echo "unknown case $case"
    exit 2
    ;;
esac
[ -f status ] && [ "$(cat status)" != 0 ] && fail "exit status $(cat status), expected 0"
[ "$failed" -eq 0 ] && echo "ok: $case"
exit "$failed"
