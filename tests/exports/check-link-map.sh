#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Nothing in the DLL but the library and the import stubs of the C runtime functions it calls.
# Read from its link map (ld -Map) and its headers:
# - Every object linked is one of the DLL's own (CMakeFiles/strellix.dir/, libstrellix_core.a's
#   members, the version resource, the module-definition file) or an import stub of msvcrt
#   (libmsvcrt.a's libmsvcrt_def*.o members). Anything else fails and is named: mingw's or gcc's
#   start-up (dllcrt2.o, crtbegin.o, crtend.o, libmingw32.a's constructors, exit-handler table,
#   pseudo-relocations and thread-local storage), code of libmsvcrt.a or libmingwex.a, a helper of
#   libgcc.a, or the C++ runtime. A new one means new code in the host's process that someone
#   must look at. No archive of the C++ runtime or of winpthread is even opened.
# - No input section fills a constructor or destructor table (.ctors, .dtors), the .CRT or .tls
#   sections, or unwind tables (.eh_frame): nothing in the DLL would ever run a static constructor,
#   and nothing else needs the others. A namespace-scope object with a dynamic initialiser, or a
#   function marked constructor, fails here.
# - The PE header's entry point is ENTRY, the library's own entry function.
# The map must show msvcrt's members, so a map of some other link, an empty one or one in another
# format cannot pass.
# usage: check-link-map.sh MAP OBJDUMP NM DLL ENTRY
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
map=$1 objdump=$2 nm=$3 dll=$4 entry=$5

[ -s "$map" ] || fail_now "no link map $map"
grep -q '^Archive member included' "$map" && grep -q 'libmsvcrt\.a(' "$map" ||
  fail_now "$map does not read as a GNU ld link map with msvcrt's members in it"

# Archives are opened as "LOAD path/libX.a"; a runtime DLL would appear by its import library
# (libX.dll.a) or by name.
runtime=$(grep -nE 'lib(stdc\+\+|supc\+\+|winpthread|pthread)[^/ ]*\.a|lib(stdc\+\+|winpthread)-[0-9]+\.dll' \
  "$map" | head -n 20 || true)
[ -z "$runtime" ] || fail "$map opens C++ runtime or thread library files:
$runtime"

# The files linked: objects loaded by name, and archive members (first column of the section
# "Archive member included to satisfy reference by file (symbol)", up to the next heading at the
# line's first column). Only the folder of each path is dropped; "dll stuff" is ld's own import
# tables.
linked=$( (awk '/^LOAD / {sub(/^LOAD /, ""); print}' "$map"
  awk '/^Archive member included/ {on = 1; next} on && /^[A-Z]/ {exit}
    on && /^[^ \t]/ {print $1}' "$map") | sed -E 's|^.*/([^/]+)$|\1|' | sort -u)
others=$(printf '%s\n' "$linked" | grep -vE \
  '^(lib[a-z0-9_]+\.a|dll stuff|Talk\.cpp\.obj|DllAllocation\.cpp\.obj|strellix\.rc\.res|strellix-x86\.def|libstrellix_core\.a\([A-Za-z]+\.cpp\.obj\)|libmsvcrt\.a\(libmsvcrt_def[a-z0-9]+\.o\))$' ||
  true)
[ -z "$others" ] || fail "$map links files that are not the library's nor msvcrt's import stubs:
$(printf '%s\n' "$others" | sed 's/^/  /')"

# Input sections of those kinds: a line " .ctors  0xADDRESS  0xSIZE file", or the name alone on its
# line when it is long. Output sections start at the line's first column; "*(.ctors)" lines are
# the linker script's patterns.
sections=$(grep -E '^ \.(ctors|dtors|CRT|tls|eh_frame)' "$map" | head -n 20 || true)
[ -z "$sections" ] || fail "$map puts code or data into start-up, TLS or unwind sections:
$sections"

# The entry point: the image base plus the header's AddressOfEntryPoint, against the symbol.
headers=$("$objdump" -p "$dll" || true)
base=$(printf '%s\n' "$headers" | awk '$1 == "ImageBase" {print $2; exit}')
start=$(printf '%s\n' "$headers" | awk '$1 == "AddressOfEntryPoint" {print $2; exit}')
symbol=$("$nm" "$dll" | awk -v name="$entry" '$3 == name && $2 == "T" {print $1; exit}')
if [ -z "$base" ] || [ -z "$start" ] || [ -z "$symbol" ]; then
  fail "cannot read the entry point of $dll or the address of $entry"
elif [ $((0x$base + 0x$start)) -ne $((0x$symbol)) ]; then
  fail "$dll starts at 0x$(printf '%x' $((0x$base + 0x$start))), not at $entry (0x$symbol)"
fi

finish "$dll links the library and msvcrt's import stubs alone, has no constructor," \
  "TLS or unwind table, and starts at $entry"
