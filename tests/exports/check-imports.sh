#!/bin/sh
# A Windows program or DLL imports only from DLLs that every Windows has, KERNEL32.dll and
# msvcrt.dll: the C++ runtime is linked in, so an operator needs nothing else beside it.
# Prints the imports; fails, naming each other DLL, when there is one or when none can be read.
# usage: check-imports.sh OBJDUMP FILE
set -eu
objdump=$1 file=$2
imports=$("$objdump" -p "$file" | awk '/DLL Name:/ {print $3}' | sort -u | tr '\n' ' ')
if [ -z "$imports" ]; then
  echo "FAIL: cannot read the imports of $file"
  exit 1
fi
failures=0
for name in $imports; do
  case "$name" in
    KERNEL32.dll|msvcrt.dll) ;;
    *) echo "FAIL: $file imports from $name (only KERNEL32.dll and msvcrt.dll are allowed)"
       failures=$((failures + 1)) ;;
  esac
done
echo "imports: $imports"
exit "$failures"
