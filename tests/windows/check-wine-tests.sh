#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Every test of a build tree that starts a Windows program requires the wine fixture (its prefix
# and server) and has WINEPREFIX set, and no other test requires the fixture. A wine test without
# them would start wine in $HOME, where a new machine prints first-start lines into its output; a
# test that runs no wine would wait for the server for nothing. A test starts a Windows program when
# its command holds WINE, the emulator's wine loader, as one word. Read from CTESTFILE, the list
# that CTest itself runs (CMake writes one add_test and one set_tests_properties line per test);
# SELF, this check, names WINE too.
# usage: check-wine-tests.sh CTESTFILE WINE SELF
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
ctestfile=$1 wine=$2 self=$3
[ -f "$ctestfile" ] || fail_now "no test list $ctestfile"

awk -v wine="\"$wine\"" -v self="$self" '
  # The test name after "add_test(" or "set_tests_properties(", in CMake quoting or bare.
  function testName(line) {
    sub(/^[a-z_]+\(/, "", line)
    sub(/[ )].*/, "", line)
    gsub(/^\[=*\[|\]=*\]$/, "", line)
    return line
  }
  /^add_test\(/ {
    name = testName($0)
    if (name == self) next
    order[++count] = name
    # The command: each word quoted, one space apart, up to the closing parenthesis.
    command = $0
    sub(/^add_test\([^ ]+ /, "", command)
    sub(/\)$/, "", command)
    if (index(" " command " ", " " wine " ")) runs[name] = 1
  }
  /^set_tests_properties\(/ && match($0, /FIXTURES_REQUIRED "[^"]*"/) {
    fixtures = substr($0, RSTART + 19, RLENGTH - 20)
    n = split(fixtures, each, ";")
    for (i = 1; i <= n; i++) if (each[i] == "wine") requires[testName($0)] = 1
  }
  /^set_tests_properties\(/ && /[ ";]WINEPREFIX=/ { prefixed[testName($0)] = 1 }
  END {
    bad = 0
    for (i = 1; i <= count; i++) {
      name = order[i]
      if (runs[name] && !(requires[name] && prefixed[name])) {
        missing = requires[name] ? "WINEPREFIX" : "the wine fixture"
        print "FAIL: " name " starts wine without " missing ": strellix_wine_test(" name ")"
        bad = 1
      } else if (requires[name] && !runs[name]) {
        print "FAIL: " name " requires the wine fixture but starts no Windows program"
        bad = 1
      } else if (runs[name]) {
        wineTests++
      }
    }
    if (wineTests == 0) { print "FAIL: no test starts " wine " in " FILENAME; bad = 1 }
    if (!bad) print "ok: the " wineTests " tests that start wine have its fixture and prefix;" \
      " the other " count - wineTests " do not"
    exit bad
  }
' "$ctestfile"
