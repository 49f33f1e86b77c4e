#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# What a Windows file of ours may import.
#   plugin   (strellix.dll): exactly the functions listed below, by DLL. Anything else, even one
#            more function from KERNEL32.dll or msvcrt.dll, fails and is named: a new import means
#            new code in the DLL (a runtime pulled back in, a new call) that someone must look at.
#   program  (strellix-host.exe, which links the C++ runtime statically): any function, but from
#            the DLLs that every Windows has only: KERNEL32.dll and msvcrt.dll, and for --check
#            bcrypt.dll (SHA-256) and VERSION.dll (the version resource).
# Prints the imports; fails when the file imports anything else or when no import can be read.
# usage: check-imports.sh OBJDUMP FILE plugin|program
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
objdump=$1 file=$2 kind=$3

# The plugin's list, one "DLL function" a line, grouped by what needs it.
plugin_imports='
# The calls of the library itself, and nothing else: the DLL links no start-up code
# (check-link-map.sh) and imports nothing from KERNEL32.dll.
# operator new (nothrow) and new[] (plugin/DllAllocation.cpp)
msvcrt.dll malloc
# operator delete and delete[], sized or not (plugin/DllAllocation.cpp)
msvcrt.dll free
# TextBuffer::replace: the two parts of a text copied into its buffer (base/TextBuffer.cpp)
msvcrt.dll memcpy
# TextBuffer(const char*): the length of the C text that it copies (base/TextBuffer.cpp)
msvcrt.dll strlen
'

# "DLL function" for every imported function (functions imported by ordinal read as "ordinal N").
imports=$("$objdump" -p "$file" | awk '
  /DLL Name:/ {dll = $3; next}
  /^[ \t]*$/ {dll = ""; next}
  dll != "" && /^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[^ \t]+/ {print dll, $3; next}
  dll != "" && /<none>/ {print dll, "ordinal", $2}')
dlls=$(printf '%s\n' "$imports" | awk 'NF {print $1}' | sort -u | tr '\n' ' ')
[ -n "$imports" ] || fail_now "cannot read the imports of $file"

case "$kind" in
  plugin)
    allowed=$(printf '%s\n' "$plugin_imports" | grep -v '^#' | grep .)
    others=$(printf '%s\n' "$imports" | grep -vxF "$allowed" || true)
    [ -z "$others" ] ||
      fail "$file imports functions outside its list (tests/exports/check-imports.sh):
$(printf '%s\n' "$others" | sed 's/^/  /')"
    ;;
  program)
    for name in $dlls; do
      case "$name" in
        KERNEL32.dll|msvcrt.dll|bcrypt.dll|VERSION.dll) ;;
        *) fail "$file imports from $name (only KERNEL32.dll, msvcrt.dll, bcrypt.dll and" \
             "VERSION.dll are allowed)" ;;
      esac
    done
    ;;
  *)
    fail_now "unknown kind '$kind' (plugin or program)"
    ;;
esac
counts=$(for name in $dlls; do
  printf '%s %s, ' "$name" "$(printf '%s\n' "$imports" | grep -c "^$name ")"
done)
echo "imports: ${counts%, } functions"
# shellcheck disable=SC2119 # no "ok:" line: check-dll.sh quotes the one above in its own
finish
