#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Whether the stand-in host waits for Enter before it ends, tried for real under wine32. A terminal
# (script(1)) gives the host a console of its own with one process on it, as a double-click does on
# Windows; what is piped into script is typed on that console. The terminal's CR-to-LF translation
# is turned off (stty -icrnl), so that a typed CR reaches the console as Enter. One CASE per test,
# from the table below, which CMake reads (--cases). A host that waits when it should not is ended
# by the time limit and fails the case. A wine program cannot start another here, so "started from
# a Command Prompt" (two processes on the console) is held by the decision's own table
# (ConsoleTest.cpp).
# usage: check-console-wait.sh CASE HOST-EXE DLL SCENARIO EXPECTED-OUT EMULATOR...
#        check-console-wait.sh --cases
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
cases='
alone            a console, standard input and output on it: the prompt is shown and the host
                 ends only after Enter, which is typed once the prompt is seen, 2 s later
alone-missing    the same for a scenario named in Cyrillic letters that does not exist: the
                 message shows the name as typed on the console (UTF-8 output), status 2
alone-any-language  the same, replaying the golden game of players named in Cyrillic, Chinese
                 and Latin letters with notes in Russian: the console shows them as written
output-to-file   a console, standard output sent to a file: no prompt, no wait
input-from-file  a console, standard input read from a file: no prompt, no wait
no-console       no terminal at all, a pipe that never ends as standard input: no wait
'
if [ "${1-}" = --cases ]; then
  case_names "$cases"
  exit 0
fi
case=$1 host=$2 dll=$3 scenario=$4 expected=$5
shift 5
golden=$(cd "$(dirname "$0")/../golden" && pwd)
fail_context=$case
is_case "$cases" "$case" || fail_now "no such case"
scratch_folder
cp "$host" "$scratch/strellix-host.exe"
cp "$dll" "$scratch/strellix.dll"
cp "$scenario" "$scratch/game.scn"
cd "$scratch" || exit 1
limit=90
prompt="Press Enter to close this window."

# The text that the console drew: it draws a blank as an erase and a step right (ESC[K ESC[1C),
# and each letter between cursor codes, which are removed.
drawn() { sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' log | tr -d '\r'; }

# COMMAND: runs COMMAND in the scratch folder on a terminal, then stamps its end and its status.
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
    [ -f status ] && expect_status "$(cat status)" 2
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
    expect_file "transcript in the file" "$expected" out
    ;;
  no-console)
    # A pipe whose writing end stays open here: a read of it waits for ever.
    mkfifo input
    exec 3<>input
    timeout "$limit" "$@" ./strellix-host.exe game.scn <input >out 2>err
    echo $? >status
    exec 3>&-
    [ "$(cat status)" = 124 ] && fail "the host waited until the time limit"
    expect_file "standard error" /dev/null err
    expect_file "standard output" "$expected" out
    ;;
  *)
    fail_now "the table names the case, but nothing here runs it"
    ;;
esac
[ -f status ] && expect_status "$(cat status)" 0
finish "$case"
