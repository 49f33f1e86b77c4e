#!/bin/sh
# The DLL links no C++ runtime: in its link map (ld -Map), no archive member and no object comes
# from libstdc++, libsupc++ or winpthread (libpthread, libwinpthread), and none of their archives is
# even opened. The map must show the C runtime's members, so a map of some other link, an empty one
# or one in another format cannot pass.
# usage: check-link-map.sh MAP
set -eu
map=$1
if [ ! -s "$map" ]; then
  echo "FAIL: no link map $map"
  exit 1
fi
grep -q '^Archive member included' "$map" && grep -q 'libmsvcrt\.a(' "$map" || {
  echo "FAIL: $map does not read as a GNU ld link map with msvcrt's members in it"
  exit 1
}
# Archive members appear as "path/libX.a(member.o)", loaded files as "LOAD path"; a runtime DLL
# would appear by its import library (libX.dll.a) or by name.
archives='lib(stdc\+\+|supc\+\+|winpthread|pthread)[^/ ]*\.a'
dlls='lib(stdc\+\+|winpthread)-[0-9]+\.dll'
runtime=$(grep -nE "$archives|$dlls" "$map" | head -n 20 || true)
if [ -n "$runtime" ]; then
  echo "FAIL: $map links C++ runtime or thread library files:"
  printf '%s\n' "$runtime"
  exit 1
fi
echo "ok: $map names nothing of libstdc++, libsupc++ or winpthread"
