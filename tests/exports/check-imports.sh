#!/bin/sh
# What a Windows file of ours may import.
#   plugin   (strellix.dll): exactly the functions listed below, by DLL. Anything else, even one
#            more function from KERNEL32.dll or msvcrt.dll, fails and is named: a new import means
#            new code in the DLL (a runtime pulled back in, a new call) that someone must look at.
#   program  (strellix-host.exe, which links the C++ runtime statically): any function, but from
#            KERNEL32.dll and msvcrt.dll only, the DLLs that every Windows has.
# Prints the imports; fails when the file imports anything else or when no import can be read.
# usage: check-imports.sh OBJDUMP FILE plugin|program
set -eu
objdump=$1 file=$2 kind=$3

# The plugin's list, one "DLL function" a line, grouped by what needs it.
plugin_imports='
# The library: its allocation functions (plugin/DllAllocation.cpp) and its text copies.
msvcrt.dll malloc
msvcrt.dll free
msvcrt.dll memcpy
msvcrt.dll strlen
# mingw DLL start-up: static constructors (_initterm) and the exit-handler table that runs the
# destructors at unload, under msvcrt lock; fatal start-up errors (_amsg_exit).
msvcrt.dll _initterm
msvcrt.dll _amsg_exit
msvcrt.dll _lock
msvcrt.dll _unlock
msvcrt.dll calloc
msvcrt.dll realloc
# mingw DLL start-up: runtime pseudo-relocations (find a section by name, make a page writable,
# report a bad relocation on stderr and abort).
msvcrt.dll strncmp
msvcrt.dll _iob
msvcrt.dll fwrite
msvcrt.dll vfprintf
msvcrt.dll abort
KERNEL32.dll VirtualQuery
KERNEL32.dll VirtualProtect
KERNEL32.dll GetLastError
# mingw DLL start-up: the lock that serialises start-up (Sleep while another thread runs it) and
# the per-thread destructor list of thread-local storage (a critical section, TlsGetValue).
KERNEL32.dll Sleep
KERNEL32.dll InitializeCriticalSection
KERNEL32.dll DeleteCriticalSection
KERNEL32.dll EnterCriticalSection
KERNEL32.dll LeaveCriticalSection
KERNEL32.dll TlsGetValue
# gcc start-up (crtbegin): looks up libgcc DLL frame registration, which a static libgcc never has.
KERNEL32.dll GetModuleHandleA
KERNEL32.dll LoadLibraryA
KERNEL32.dll GetProcAddress
KERNEL32.dll FreeLibrary
'

# "DLL function" for every imported function (functions imported by ordinal read as "ordinal N").
imports=$("$objdump" -p "$file" | awk '
  /DLL Name:/ {dll = $3; next}
  /^[ \t]*$/ {dll = ""; next}
  dll != "" && /^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[^ \t]+/ {print dll, $3; next}
  dll != "" && /<none>/ {print dll, "ordinal", $2}')
dlls=$(printf '%s\n' "$imports" | awk 'NF {print $1}' | sort -u | tr '\n' ' ')
if [ -z "$imports" ]; then
  echo "FAIL: cannot read the imports of $file"
  exit 1
fi

failures=0
case "$kind" in
  plugin)
    allowed=$(printf '%s\n' "$plugin_imports" | grep -v '^#' | grep .)
    others=$(printf '%s\n' "$imports" | grep -vxF "$allowed" || true)
    if [ -n "$others" ]; then
      echo "FAIL: $file imports functions outside its list (tests/exports/check-imports.sh):"
      printf '%s\n' "$others" | sed 's/^/  /'
      failures=1
    fi
    ;;
  program)
    for name in $dlls; do
      case "$name" in
        KERNEL32.dll|msvcrt.dll) ;;
        *) echo "FAIL: $file imports from $name (only KERNEL32.dll and msvcrt.dll are allowed)"
           failures=$((failures + 1)) ;;
      esac
    done
    ;;
  *)
    echo "FAIL: unknown kind '$kind' (plugin or program)"
    exit 2
    ;;
esac
counts=$(for name in $dlls; do
  printf '%s %s, ' "$name" "$(printf '%s\n' "$imports" | grep -c "^$name ")"
done)
echo "imports: ${counts%, } functions"
exit "$failures"
