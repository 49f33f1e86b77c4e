#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The DLL exports exactly one name, imports only the functions of its list (check-imports.sh), and
# the exported function returns with the expected instruction (ret $0x4 for a 32-bit stdcall
# function). The return check needs the DLL's symbols to find the function's end: give no
# RET-INSTRUCTION for a stripped DLL.
# usage: check-dll.sh OBJDUMP DLL EXPORT-NAME [RET-INSTRUCTION]
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
objdump=$1 dll=$2 want=$3 ret=${4:-}

headers=$("$objdump" -p "$dll")

# Export names: the lines of the name pointer table, "[   0] name".
names=$(printf '%s\n' "$headers" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
  on && /^[ \t]*\[ *[0-9]+\]/ {print $NF; next} on && NF == 0 {on=0}')
[ "$names" = "$want" ] || fail "export table should hold $want alone; it holds: $names"

# Its own FAIL lines name each function that the DLL may not import.
imports=$(sh "$(dirname "$0")/check-imports.sh" "$objdump" "$dll" plugin) ||
  { echo "$imports"; fail "the DLL's imports (above)"; }

# The exported function: its RVA from the export address table plus the image base.
rva=$(printf '%s\n' "$headers" | awk '/Export Address Table/ {on=1; next}
  on && /Export RVA/ {print $(NF-2); exit}')
base=$(printf '%s\n' "$headers" | awk '$1 == "ImageBase" {print $2; exit}')
if [ -z "$ret" ]; then
  :
elif [ -z "$rva" ] || [ -z "$base" ]; then
  fail "cannot find the exported function's address"
else
  start=$(printf '0x%x' $((0x$base + 0x$rva)))
  # Disassemble from the entry to the end of its function: objdump stops a block at the next symbol.
  body=$("$objdump" -d --no-show-raw-insn --start-address="$start" --stop-address=$((start + 4096)) "$dll" |
    awk 'NR > 1 && /^[0-9a-f]+ <.*>:$/ {n++} n == 1 {print} n > 1 {exit}')
  rets=$(printf '%s\n' "$body" | grep -E '[[:space:]]ret' | sed -E 's/^.*\t(ret.*)$/\1/' | sed -E 's/ +$//' | sort -u)
  [ -n "$rets" ] || fail "no ret found in the exported function"
  [ "$rets" = "$ret" ] || fail "the exported function should return with '$ret'; found: $rets"
fi

finish "$dll exports $want alone, $imports${ret:+, returns with '$ret'}"
