#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The DLL's one export must be the name that an MSVC-ABI compiler gives the host's declaration of
# talk: compiles DECLARATION for 32-bit MSVC, reads the one undefined symbol it leaves, and compares
# it with the export table of DLL.
# usage: check-export-name.sh CLANG NM OBJDUMP DECLARATION DLL
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
clang=$1 nm=$2 objdump=$3 declaration=$4 dll=$5
scratch_folder

"$clang" --target=i686-pc-windows-msvc -c "$declaration" -o "$scratch/declared.obj"
# llvm-nm prints "         U NAME" for each undefined symbol.
derived=$("$nm" --undefined-only "$scratch/declared.obj" | awk '{print $NF}')
if [ -z "$derived" ] || [ "$(printf '%s\n' "$derived" | wc -l)" -ne 1 ]; then
  fail_now "expected one undefined symbol in the compiled declaration, got: $derived"
fi
# Export names: the lines of the name pointer table, "[   0] name".
exports=$("$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
  on && /^[ \t]*\[ *[0-9]+\]/ {print $NF; next} on && NF == 0 {on=0}')
[ "$exports" = "$derived" ] ||
  fail_now "$dll exports '$exports'; an MSVC-built host looks for '$derived'"
finish "$dll exports exactly $derived, the name the MSVC ABI gives void __stdcall talk(BotEvent&)"
