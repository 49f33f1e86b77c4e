#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Makes the wine prefix that every wine test of one build tree uses, before the first of them, so
# that no test meets wine's first-start lines ("wine: created the configuration directory ...")
# and nothing is written under $HOME. Quiet when it works; otherwise says what failed and shows
# wine's own output. Does nothing when the prefix is already complete, which a file written last
# (.complete) tells: a run killed half-way leaves a prefix without it, which the next run makes anew.
#
# I386-DLLS (32-bit builds): the folder of wine's 32-bit builtin DLLs. wine64's wineboot sets up
# the 32-bit half of a prefix (syswow64) by starting a 32-bit program, which this kernel cannot
# execute; the folder's DLLs are linked into syswow64 instead, which is all that 32-bit console
# programs need from it.
# usage: make-wine-prefix.sh PREFIX [I386-DLLS]
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
prefix=$1 i386_dlls=${2:-}
syswow64=$prefix/drive_c/windows/syswow64
made=$prefix/.complete

[ -f "$made" ] && exit 0

# REASON: wine's own output, then the failure.
broken() {
  [ -f "$prefix.log" ] && cat "$prefix.log"
  fail_now "cannot make the wine prefix $prefix: $1"
}

# No desktop menu entries, file associations, .NET or HTML engine: they would write under $HOME
# or ask to download installers, and console programs need none of them.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
[ -x /usr/lib/wine/wine64 ] || broken "/usr/lib/wine/wine64 is missing (Debian package wine64)"
# A server that a killed run left on the half-made prefix would write its registry into the new one.
if [ -d "$prefix" ]; then
  /usr/lib/wine/wineserver -k >/dev/null 2>&1
  /usr/lib/wine/wineserver -w >/dev/null 2>&1
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
/usr/lib/wine/wine64 wineboot -i >"$prefix.log" 2>&1 || broken "wine64 wineboot -i failed"
# The registry reaches the prefix's files only when the wine server has ended.
/usr/lib/wine/wineserver -w >>"$prefix.log" 2>&1 || broken "the wine server did not end"

if [ -n "$i386_dlls" ]; then
  [ -f "$i386_dlls/kernel32.dll" ] ||
    broken "no 32-bit wine DLLs in $i386_dlls (Debian package wine32:i386)"
  mkdir -p "$syswow64" && ln -sf "$i386_dlls"/* "$syswow64/" || broken "cannot fill $syswow64"
fi
[ -f "$prefix/system.reg" ] || broken "wineboot left no registry in it"
[ -z "$i386_dlls" ] || [ -e "$syswow64/kernel32.dll" ] || broken "no kernel32.dll in $syswow64"
rm -f "$prefix.log"
: >"$made"
