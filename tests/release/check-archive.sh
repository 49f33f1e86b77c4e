#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The operator's download: the archive holds exactly strellix.dll, strellix-host.exe, example.scn,
# README.txt, CHANGELOG.txt and LICENSE.txt in one folder named after the archive. The DLL is the
# built one, stripped (the same code, no debug sections), with its one export, only the imports of
# its list, the project's version resource and the hardening of check-hardening.sh; the stand-in
# host is the built one, stripped, hardened alike, importing only from DLLs that every Windows has;
# example.scn is the example game. The guide names the version, quotes the texts that players and
# the host will see byte for byte, names the archive's files and gives the command line that
# replays the example; the changelog's newest release is the version; the licence is MIT with the
# copyright line.
# Then the archived host runs under EMULATOR... (wine32) as the guide tells an operator to start it,
# in the unpacked folder, without --plugin, so it loads the archived DLL beside itself: the example
# gives its golden transcript, and an operator's own scenario (tests/golden/operator-arena) the
# transcript of the native build. The guide states the archived DLL's SHA-256 and how to check it;
# the zip's own SHA-256 lies beside it in the form that `sha256sum -c` reads, and the guide names
# that file and the command that checks the zip against it. The archived host's --check finds a
# copy of the archived DLL the same bytes as the one beside it, and safe to restart the bots with.
# usage: check-archive.sh ZIP TESTS-DIR OBJDUMP BUILT-DLL BUILT-HOST EXPORT VERSION PRODUCT
#          DESCRIPTION COPYRIGHT EMULATOR...
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
zip=$1 tests=$2 objdump=$3 built=$4 built_host=$5 export_name=$6 version=$7 product=$8
description=$9
shift 9
copyright=$1
shift

[ -f "$zip" ] || fail_now "no archive $zip (make it with the package step)"
folder=$(basename "$zip" .zip)
[ "$folder" = "strellix-$version-windows-x86" ] ||
  fail "the archive should be named strellix-$version-windows-x86.zip; it is $folder.zip"

files="CHANGELOG.txt LICENSE.txt README.txt example.scn strellix-host.exe strellix.dll"
entries=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
want=$(for file in $files; do printf '%s ' "$folder/$file"; done)
[ "$entries" = "$want" ] || fail "the archive should hold $want; it holds $entries"

scratch_folder
unpacked=$scratch
unzip -q "$zip" -d "$unpacked"
here=$unpacked/$folder
dll=$here/strellix.dll guide=$here/README.txt licence=$here/LICENSE.txt
changelog=$here/CHANGELOG.txt
host=$here/strellix-host.exe example=$here/example.scn
code() { "$objdump" -s -j .text "$1" | tail -n +5; }

if [ -f "$dll" ]; then
  sh "$tests/exports/check-dll.sh" "$objdump" "$dll" "$export_name" || fail "the archived DLL"
  [ "$(code "$dll")" = "$(code "$built")" ] || fail "the archived DLL's code differs from $built"
  sh "$tests/exports/check-version.sh" "$dll" "$version" "$product" "$description" "$copyright" ||
    fail "the archived DLL's version resource"
  "$objdump" -h "$dll" | grep -q '\.debug_' && fail "the archived DLL still carries debug sections"
  sh "$tests/exports/check-hardening.sh" "$dll" "$objdump" || fail "the archived DLL's hardening"
fi

if [ -f "$host" ]; then
  [ "$(code "$host")" = "$(code "$built_host")" ] ||
    fail "the archived host's code differs from $built_host"
  "$objdump" -h "$host" | grep -q '\.debug_' && fail "the archived host still carries debug sections"
  "$objdump" -t "$host" | grep -q '^\[' && fail "the archived host still carries its symbol table"
  sh "$tests/exports/check-imports.sh" "$objdump" "$host" program || fail "the archived host's imports"
  sh "$tests/exports/check-hardening.sh" "$host" "$objdump" || fail "the archived host's hardening"
fi

# The guide states the SHA-256 of the archived DLL, on a line of its own.
if [ -f "$dll" ] && [ -f "$guide" ]; then
  dll_sum=$(sha256sum "$dll" | cut -d' ' -f1)
  grep -qx " *$dll_sum" "$guide" || fail "the guide does not state the archived DLL's SHA-256 $dll_sum"
fi

# Beside the zip, its SHA-256 as `sha256sum -c` reads it: one line, the zip's own name.
sums=$zip.sha256
if [ ! -f "$sums" ]; then
  fail "no checksum file $sums beside the archive"
else
  grep -qxE "[0-9a-f]{64}  $(basename "$zip" | sed 's/[.]/[.]/g')" "$sums" ||
    fail "$sums should hold one line: the SHA-256, two spaces, $(basename "$zip")"
  (cd "$(dirname "$zip")" && sha256sum -c --strict --quiet "$(basename "$sums")") ||
    fail "$sums does not match the archive"
fi

if [ -f "$example" ]; then
  cmp -s "$example" "$tests/../examples/game.scn" || fail "example.scn is not examples/game.scn"
fi

if [ -f "$guide" ]; then
  for file in $files; do
    [ "$file" = README.txt ] || grep -qF -- "$file" "$guide" || fail "the guide does not name $file"
  done
  # Every program or library that the guide names is in the archive.
  for file in $(grep -oE '[A-Za-z0-9_.-]+\.(dll|exe)' "$guide" | sort -u); do
    [ -f "$here/$file" ] || fail "the guide names $file, which the archive does not hold"
  done
fi
# The guide's own command line for the example: its first indented line that starts the host on a
# scenario file, as an operator types it in the unpacked folder.
replay=$(sed -n 's/^ *strellix-host \([^ ]*\.scn\)$/\1/p' "$guide" 2>/dev/null | head -n 1)
[ "$replay" = example.scn ] ||
  fail "the guide should show the example's command line 'strellix-host example.scn'; it shows '${replay:-nothing}'"

# The archived host and DLL, as an operator starts them: no --plugin.
if [ $# -eq 0 ]; then
  fail "no emulator given to run the archived host"
elif [ -f "$host" ] && [ -f "$dll" ] && [ -f "$example" ] && [ -n "$replay" ]; then
  expected=$unpacked/expected
  mkdir "$expected"
  cp "$tests/golden/example-game.out" "$expected/example.out"
  printf '%s\n' "$replay" >"$expected/example.args"
  sh "$tests/golden/run-golden.sh" "$here/$replay" "$expected/example" none none none \
    "$@" "$host" || fail "the archived host and DLL do not replay the example game as they should"
  operator=$unpacked/operator
  mkdir "$operator"
  cp "$tests/golden/operator-arena.scn" "$tests/golden/operator-arena.out" "$operator/"
  printf '%s\n' "@scenario@" >"$operator/operator-arena.args"
  sh "$tests/golden/run-golden.sh" "$operator/operator-arena.scn" "$operator/operator-arena" \
    none none none "$@" "$host" ||
    fail "the archived host and DLL do not replay an operator's scenario as the native build does"
  # The guide's upgrade step: the archived host checks a copy of the archived DLL in another folder
  # (the host's, for an operator) and finds it the same bytes as the DLL beside it, and safe.
  mkdir "$unpacked/installed"
  cp "$dll" "$unpacked/installed/strellix.dll"
  checked=0
  (cd "$here" && "$@" ./strellix-host.exe --check ../installed/strellix.dll) \
    >"$unpacked/check.out" 2>&1 || checked=$?
  [ "$checked" = 0 ] || fail "the archived host's --check of the archived DLL ended with $checked"
  for line in "  version:   $version.0 (this host is $version)" \
    "Safe to restart the bots: this plug-in works as Strellix $version does."; do
    grep -qxF -- "$line" "$unpacked/check.out" || fail "the archived host's --check lacks: $line"
  done
  grep -q '^  bytes:     the same bytes as the plug-in beside this host, .*\\strellix\.dll$' \
    "$unpacked/check.out" ||
    fail "the archived host's --check does not find the copy the same bytes as the DLL beside it"
  [ "$failures" -eq 0 ] || sed 's/^/  --check: /' "$unpacked/check.out"
fi

if [ -f "$guide" ]; then
  while IFS= read -r text; do
    grep -qF -- "$text" "$guide" || fail "the guide does not quote: $text"
  done <<EOT
Strellix $version
DLL plugin connected.
DLL plugin cannot connect.  This plugin is out of date.
DLL plugin cannot connect.  This plugin requires the latest version of Quarnel.
DLL plugin disconnected.
*setship N
strellix-host -
strellix-host --help
Strellix by Dorvath (strellix@dorvath.invalid)
6.6
certutil -hashfile strellix.dll SHA256
certutil -hashfile $folder.zip SHA256
$folder.zip.sha256
strellix-host --check
Windows protected your PC
"More info", then "Run anyway"
Unblock
Press Enter to close this window.
EOT
fi

if [ -f "$changelog" ]; then
  sh "$tests/docs/check-changelog.sh" "$changelog" "$version" || fail "the archived changelog"
fi

if [ -f "$licence" ]; then
  [ "$(head -n 1 "$licence")" = "MIT License" ] || fail "LICENSE.txt should begin with 'MIT License'"
  grep -qxF -- "$copyright" "$licence" || fail "LICENSE.txt should carry the line: $copyright"
fi

finish "$zip holds the DLL, the host, the example, the guide, changelog and licence of" \
  "$product $version; the archived host replays the example and an operator's scenario with it"
