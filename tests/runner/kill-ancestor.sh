#!/bin/sh
# Kills, with KILL, the nearest ancestor of this process that is a shell running the script SCRIPT
# (its first argument, by file name), as the out-of-memory killer would: it leaves no chance to
# write anything. Fails if there is none.
# usage: kill-ancestor.sh SCRIPT
set -u
pid=$$
while [ "$pid" -gt 1 ]; do
  # /proc/PID/stat: "PID (NAME) STATE PPID ...", NAME possibly holding blanks or parentheses.
  pid=$(sed 's/.*) [A-Za-z] \([0-9]*\) .*/\1/' "/proc/$pid/stat") || exit 1
  script=$(tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n 2p)
  if [ "${script##*/}" = "$1" ]; then
    kill -KILL "$pid"
    exit
  fi
done
echo "kill-ancestor.sh: no ancestor runs $1" >&2
exit 1
