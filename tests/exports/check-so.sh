#!/bin/sh
# The Linux library exports exactly one dynamic symbol: void talk(BotEvent&).
# usage: check-so.sh NM LIBRARY
set -eu
nm=$1 library=$2
symbols=$("$nm" -D --defined-only "$library" | awk '{print $3}')
if [ "$symbols" = "_Z4talkR8BotEvent" ]; then
  echo "ok: $library exports _Z4talkR8BotEvent alone"
else
  echo "FAIL: $library should export _Z4talkR8BotEvent alone; it exports:"
  echo "$symbols"
  exit 1
fi
