#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# A 32-bit PE image weakens none of the defences of the process that loads it. Read from its own
# header bytes (not from a tool's wording), each check as docs/hardening.md lists it:
# - DEP: DllCharacteristics has NX_COMPAT (0x0100);
# - ASLR: DllCharacteristics has DYNAMIC_BASE (0x0040);
# - NO_SEH: DllCharacteristics has NO_SEH (0x0400), so no exception handler in the image may be
#   called: SafeSEH accepts nothing of it (the image has no table of handlers either). The flag is
#   true only while no code of the image registers a frame-based handler, which is done by writing
#   a record's address to fs:0, the head of the thread's handler chain: with OBJDUMP, no instruction
#   of the disassembly writes fs:0, in any form (fs0-writes.sh);
# - no section both writable and executable (IMAGE_SCN_MEM_WRITE 0x80000000 with
#   IMAGE_SCN_MEM_EXECUTE 0x20000000);
# - no section both shared and writable (IMAGE_SCN_MEM_SHARED 0x10000000 with MEM_WRITE): one
#   process could change what another runs with;
# - relocations present: a base relocation directory of non-zero size and no RELOCS_STRIPPED
#   (0x0001) in the file header, without which ASLR cannot move the image.
# Byte positions: e_lfanew at 0x3c; from the "PE\0\0" signature (p): NumberOfSections p+6,
# SizeOfOptionalHeader p+20, Characteristics p+22; the optional header at p+24 (PE32, magic
# 0x10b): DllCharacteristics +70, the base relocation directory (entry 5) +96+5*8 (RVA, size);
# the section table follows the optional header, 40 bytes a section, Characteristics at +36.
# usage: check-hardening.sh IMAGE [OBJDUMP]
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
image=$1 objdump=${2:-}

# An unsigned little-endian number of 2 or 4 bytes at a byte offset.
number() { od -An -tu"$2" -j "$1" -N "$2" "$image" | tr -d ' \n'; }

[ "$(od -An -c -N2 "$image" | tr -d ' ')" = MZ ] || fail_now "$image is not a PE image"
pe=$(number 60 4)
optional=$((pe + 24))
if [ "$(number "$pe" 4)" -ne 17744 ] || [ "$(number "$optional" 2)" -ne 267 ]; then
  fail_now "$image is not a 32-bit PE image (PE32)"
fi
fail_context=$image

dll_characteristics=$(number $((optional + 70)) 2)
flag() {  # NAME BIT WHAT
  [ $((dll_characteristics & $2)) -ne 0 ] ||
    fail "$1: DllCharacteristics 0x$(printf '%04x' "$dll_characteristics") lacks $1 ($(printf '0x%04x' "$2")): $3"
}
flag NX_COMPAT 256 "DEP is off for it, so its data could be run as code"
flag DYNAMIC_BASE 64 "ASLR does not move it"
flag NO_SEH 1024 "SafeSEH would take any address inside it for an exception handler"

if [ -n "$objdump" ]; then
  registrations=$("$objdump" -d --no-show-raw-insn "$image" | sh "$(dirname "$0")/fs0-writes.sh" |
    head -n 5)
  [ -z "$registrations" ] ||
    fail "NO_SEH is untrue: its code registers a frame-based exception handler (writes fs:0):
$registrations"
fi

relocations=$(number $((optional + 96 + 5 * 8 + 4)) 4)
file_characteristics=$(number $((pe + 22)) 2)
[ "$relocations" -gt 0 ] && [ $((file_characteristics & 1)) -eq 0 ] ||
  fail "no base relocations (directory size $relocations, file characteristics" \
    "0x$(printf '%04x' "$file_characteristics")): ASLR cannot move it"

sections=$(number $((pe + 6)) 2)
table=$((optional + $(number $((pe + 20)) 2)))
i=0
while [ "$i" -lt "$sections" ]; do
  entry=$((table + 40 * i))
  name=$(dd if="$image" bs=1 skip="$entry" count=8 2>/dev/null | tr -d '\0')
  flags=$(number $((entry + 36)) 4)
  if [ $((flags & 0x80000000)) -ne 0 ]; then
    [ $((flags & 0x20000000)) -eq 0 ] ||
      fail "section $name is both writable and executable (0x$(printf '%08x' "$flags"))"
    [ $((flags & 0x10000000)) -eq 0 ] ||
      fail "section $name is both shared and writable (0x$(printf '%08x' "$flags"))"
  fi
  i=$((i + 1))
done

finish "$image: DllCharacteristics 0x$(printf '%04x' "$dll_characteristics") (NX_COMPAT," \
  "DYNAMIC_BASE, NO_SEH${objdump:+, no write to fs:0}), $relocations bytes of base relocations," \
  "none of its $sections sections writable and executable or shared and writable"
