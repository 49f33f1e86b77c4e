#!/bin/sh
# The instructions of a 32-bit x86 disassembly (objdump -d, AT&T syntax, on standard input) that
# write fs:0, the head of the thread's chain of frame-based exception handlers, each printed as it
# is; nothing when none does.
# - fs:0 as an operand: "%fs:" with a displacement of 0 (0x0, 0) or none, then a register part or
#   none: %fs:0x0, %fs:(%eax), %fs:0x0(,%eiz,1). A register may hold 0, and a handler is as often
#   registered through one (xor %eax,%eax; mov %esp,%fs:(%eax)), so that form counts; a non-zero
#   displacement is another slot of the thread block (mingw's start-up reads %fs:0x18, the block's
#   own address) and is left alone.
# - Written: the last operand, where AT&T puts the destination (mov, movl $N, add, or, inc, pop,
#   set*, fst*, cmpxchg, xadd, movss ...), unless the instruction only reads it (READS below: cmp,
#   test, bt, push, call and jmp through it, one-operand mul, div, idiv and imul, x87 loads,
#   compares and arithmetic from memory, cmps ...); and either operand of xchg, which writes both.
#   An instruction not known to only read counts as a write: a false alarm costs a look, a miss
#   costs NO_SEH its truth.
# usage: objdump -d --no-show-raw-insn IMAGE | fs0-writes.sh
exec awk '
  BEGIN {
    PREFIX = "^(lock|rep|repz|repnz|repe|repne|data16|data32|addr16|addr32|notrack|bnd|" \
      "xacquire|xrelease|[cdefgs]s)$"
    READS = "^((cmp|test|bt|push|call|lcall|jmp|ljmp|mul|div|idiv|imul|nop|bound|verr|verw|" \
      "lgdt|lidt|lldt|lmsw|ltr|cmps|lods|outs)[bwlq]?|" \
      "(fld|fild|fbld|fcom|fcomp|ficom|ficomp|fadd|fiadd|fsub|fisub|fsubr|fisubr|fmul|fimul|" \
      "fdiv|fidiv|fdivr|fidivr)(s|l|t|ll)?|fldcw|fldenv|frstor|fxrstor|clflush|prefetch[a-z0-9]*)$"
  }
  function isFs0(operand) {
    sub(/^\*/, "", operand)  # call and jmp through memory
    return operand ~ /^%fs:((0x)?0+)?(\([^)]*\))?$/ && operand != "%fs:"
  }
  # OPERANDS split at the commas outside parentheses into LIST; returns their number.
  function splitOperands(operands, list,   count, depth, i, c, current) {
    count = 0; depth = 0; current = ""
    for (i = 1; i <= length(operands); i++) {
      c = substr(operands, i, 1)
      if (c == "(") depth++
      else if (c == ")") depth--
      if (c == "," && depth == 0) { list[++count] = current; current = ""; continue }
      current = current c
    }
    if (current != "") list[++count] = current
    return count
  }
  # An instruction line: "  ADDRESS:<tab>[PREFIX...] MNEMONIC [OPERANDS]", then perhaps a comment
  # or a symbol ("# 0x...", "<name>").
  /^ *[0-9a-f]+:\t/ {
    text = $0
    sub(/^ *[0-9a-f]+:\t/, "", text)
    sub(/[ \t]*(#|<).*$/, "", text)
    n = split(text, words, /[ \t]+/)
    i = 1
    while (i < n && words[i] ~ PREFIX) i++
    mnemonic = words[i]
    operands = ""
    for (j = i + 1; j <= n; j++) operands = operands words[j]
    count = splitOperands(operands, list)
    writes = 0
    if (mnemonic ~ /^xchg[bwlq]?$/) {
      for (j = 1; j <= count; j++) if (isFs0(list[j])) writes = 1
    } else if (count > 0 && isFs0(list[count]) && mnemonic !~ READS) {
      writes = 1
    }
    if (writes) print
  }
'
