#!/bin/sh
# The operator's download: the archive holds exactly strellix.dll, README.txt and LICENSE.txt in
# one folder named after the archive; the DLL is the built one, stripped (the same code, no debug
# sections), with its one export, its two imports and the project's version resource; the guide names the version and quotes the texts
# that players and the host will see byte for byte; the licence is MIT with the copyright line.
# With HOST (the stand-in host's command, emulator first), the archived DLL itself replays the
# example game and must give its golden transcript.
# usage: check-archive.sh ZIP TESTS-DIR OBJDUMP BUILT-DLL EXPORT VERSION PRODUCT DESCRIPTION COPYRIGHT
#          [HOST...]
set -eu
zip=$1 tests=$2 objdump=$3 built=$4 export_name=$5 version=$6 product=$7 description=$8 copyright=$9
shift 9
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -f "$zip" ]; then
  echo "FAIL: no archive $zip (make it with the package step)"
  exit 1
fi
folder=$(basename "$zip" .zip)
[ "$folder" = "strellix-$version-windows-x86" ] ||
  fail "the archive should be named strellix-$version-windows-x86.zip; it is $folder.zip"

entries=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
want="$folder/LICENSE.txt $folder/README.txt $folder/strellix.dll "
[ "$entries" = "$want" ] || fail "the archive should hold $want; it holds $entries"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked"
dll=$unpacked/$folder/strellix.dll guide=$unpacked/$folder/README.txt licence=$unpacked/$folder/LICENSE.txt

if [ -f "$dll" ]; then
  sh "$tests/exports/check-dll.sh" "$objdump" "$dll" "$export_name" || fail "the archived DLL"
  code() { "$objdump" -s -j .text "$1" | tail -n +5; }
  [ "$(code "$dll")" = "$(code "$built")" ] || fail "the archived DLL's code differs from $built"
  sh "$tests/exports/check-version.sh" "$dll" "$version" "$product" "$description" "$copyright" ||
    fail "the archived DLL's version resource"
  "$objdump" -h "$dll" | grep -q '\.debug_' && fail "the archived DLL still carries debug sections"
  if [ $# -gt 0 ]; then
    sh "$tests/golden/run-golden.sh" "$tests/../examples/game.scn" "$tests/golden/example-game" \
      "$dll" none none "$@" || fail "the archived DLL does not replay the example game as it should"
  fi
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
Strellix by Dorvath (strellix@dorvath.invalid)
6.6
EOT
fi

if [ -f "$licence" ]; then
  [ "$(head -n 1 "$licence")" = "MIT License" ] || fail "LICENSE.txt should begin with 'MIT License'"
  grep -qxF -- "$copyright" "$licence" || fail "LICENSE.txt should carry the line: $copyright"
fi

if [ "$failures" -eq 0 ]; then
  echo "ok: $zip holds the DLL, the guide and the licence of $product $version"
fi
exit "$failures"
