#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The Linux library exports exactly one dynamic symbol, void talk(BotEvent&), and nothing in it
# runs at load or registers an exit handler: no static constructor or destructor
# (_GLOBAL__sub_I_..., _GLOBAL__sub_D_... in its symbol table) and no call to __cxa_atexit or
# atexit. Its one finaliser, which dlclose runs, is the library's teardown (plugin/Talk.cpp).
# usage: check-so.sh NM LIBRARY
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
nm=$1 library=$2
symbols=$("$nm" -D --defined-only "$library" | awk '{print $3}')
[ "$symbols" = "_Z4talkR8BotEvent" ] ||
  fail "$library should export _Z4talkR8BotEvent alone; it exports:
$symbols"
static=$("$nm" "$library" | awk '$3 ~ /^_GLOBAL__sub_[ID]_/ {print $3}')
[ -z "$static" ] || fail "$library has static constructors or destructors: $static"
exits=$("$nm" -D --undefined-only "$library" | awk '$2 ~ /^(__cxa_atexit|atexit)(@|$)/ {print $2}')
[ -z "$exits" ] || fail "$library registers exit handlers: $exits"
finish "$library exports _Z4talkR8BotEvent alone and has no static constructor, destructor or" \
  "exit handler"
