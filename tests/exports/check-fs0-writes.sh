#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# fs0-writes.sh, which check-hardening.sh trusts for NO_SEH, on lines as objdump -d prints them
# (most were assembled with `as --32` and disassembled with objdump --no-show-raw-insn): it names
# every instruction that writes fs:0, whatever its form, and no read of fs:0, no write of another
# slot of the thread block or of another segment, and no line that is not an instruction.
# usage: check-fs0-writes.sh
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# VERDICT<tab>INSTRUCTION: what the instruction does to fs:0.
# shellcheck disable=SC2016 # instructions, not expansions
rows='
write	mov    %eax,%fs:0x0
write	mov    %esp,%fs:0x0
write	movl   $0xffffffff,%fs:0x0
write	movw   $0x0,%fs:0x0
write	movb   $0x1,%fs:0x0
write	mov    %ax,%fs:0x0
write	pop    %fs:0x0
write	popl   %fs:0x0
write	xchg   %eax,%fs:0x0
write	xchg   %fs:0x0,%eax
write	lock cmpxchg %ecx,%fs:0x0
write	cmpxchg8b %fs:0x0
write	xadd   %eax,%fs:0x0
write	addl   $0x1,%fs:0x0
write	orl    $0x1,%fs:0x0
write	and    %eax,%fs:0x0
write	incl   %fs:0x0
write	btsl   $0x1,%fs:0x0
write	sete   %fs:0x0
write	fstps  %fs:0x0
write	movss  %xmm0,%fs:0x0
write	addr16 mov %eax,%fs:0x0
write	mov    %eax,%fs:0
write	mov    %esp,%fs:(%eax)
write	mov    %eax,%fs:(%esp)
write	mov    %eax,%fs:0x0(,%eiz,1)
read	mov    %fs:0x0,%eax
read	mov    %fs:0x18,%eax
read	push   %fs:0x0
read	pushl  %fs:0x0
read	cmp    %eax,%fs:0x0
read	cmpl   $0x0,%fs:0x0
read	test   %eax,%fs:0x0
read	btl    $0x1,%fs:0x0
read	call   *%fs:0x0
read	jmp    *%fs:0x0
read	flds   %fs:0x0
read	imull  %fs:0x0
read	movsl  %fs:(%esi),%es:(%edi)
read	cmpsb  %es:(%edi),%fs:(%esi)
read	mov    %eax,%fs:0x14
read	add    %dl,%fs:0x5(%edi)
read	mov    %eax,%gs:0x0
read	mov    %eax,0x0
read	(bad)
'
scratch_folder
# As objdump prints them: the file's and section's headers, a symbol, then each row at an address.
{
  printf '\n%s\n\n%s\n\n%s\n' "image.dll:     file format pei-i386" \
    "Disassembly of section .text:" "10001000 <_start>:"
  printf '%s\n' "$rows" | awk -F '\t' 'NF == 2 {printf "%8x:\t%s\n", 268439552 + 8 * NR, $2}'
} >"$scratch/disassembly"
sh "$(dirname "$0")/fs0-writes.sh" <"$scratch/disassembly" >"$scratch/named" ||
  fail_now "fs0-writes.sh failed"
# What it named, without the addresses; what it should name.
sed 's/^ *[0-9a-f]*:	//' "$scratch/named" >"$scratch/named-instructions"
printf '%s\n' "$rows" | awk -F '\t' '$1 == "write" {print $2}' >"$scratch/writes"

count=0
while IFS='	' read -r verdict instruction; do
  [ -n "$verdict" ] || continue
  count=$((count + 1))
  named="read"
  if grep -qxF -- "$instruction" "$scratch/named-instructions"; then named="write"; fi
  [ "$named" = "$verdict" ] || fail "$instruction: taken for a $named of fs:0; it is a $verdict"
done <<EOF_ROWS
$rows
EOF_ROWS
others=$(grep -vxF -f "$scratch/writes" "$scratch/named-instructions")
[ -z "$others" ] || fail "fs0-writes.sh names lines that are no instruction of the rows:
$others"
finish "fs0-writes.sh tells the $count forms apart: each write of fs:0 named, no read"
