#!/bin/sh
# The Linux library exports exactly one dynamic symbol, void talk(BotEvent&), and nothing in it
# runs at load or registers an exit handler: no static constructor or destructor
# (_GLOBAL__sub_I_..., _GLOBAL__sub_D_... in its symbol table) and no call to __cxa_atexit or
# atexit. Its one finaliser, which dlclose runs, is the library's teardown (plugin/Talk.cpp).
# usage: check-so.sh NM LIBRARY
set -eu
nm=$1 library=$2
failures=0
symbols=$("$nm" -D --defined-only "$library" | awk '{print $3}')
if [ "$symbols" != "_Z4talkR8BotEvent" ]; then
  echo "FAIL: $library should export _Z4talkR8BotEvent alone; it exports:"
  echo "$symbols"
  failures=1
fi
static=$("$nm" "$library" | awk '$3 ~ /^_GLOBAL__sub_[ID]_/ {print $3}')
if [ -n "$static" ]; then
  echo "FAIL: $library has static constructors or destructors: $static"
  failures=1
fi
exits=$("$nm" -D --undefined-only "$library" | awk '$2 ~ /^(__cxa_atexit|atexit)(@|$)/ {print $2}')
if [ -n "$exits" ]; then
  echo "FAIL: $library registers exit handlers: $exits"
  failures=1
fi
[ "$failures" -eq 0 ] &&
  echo "ok: $library exports _Z4talkR8BotEvent alone and has no static constructor, destructor or exit handler"
exit "$failures"
