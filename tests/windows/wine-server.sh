#!/bin/sh
# Keeps one wine server running for a build tree's prefix while its wine tests run, and ends it
# after them. Debian's wineserver wrapper starts the server with -p0: it exits the moment its last
# client does, and a wine program that starts just then finds it closing and dies with "wine client
# error:0: recvmsg: Connection reset by peer". Between two tests that moment comes often. A server
# that stays (here for up to 300 s without a client, so one left by an interrupted run still ends)
# takes the race away. The later -p overrides the wrapper's -p0.
# usage: wine-server.sh start|stop PREFIX
set -u
action=$1
export WINEPREFIX="$2"
server=/usr/lib/wine/wineserver
[ -x "$server" ] || { echo "$server is missing (Debian package wine64)"; exit 1; }
case "$action" in
  start)
    # It forks into the background itself; no pipe of the test's may stay open in it.
    "$server" -p300 </dev/null >/dev/null 2>&1 || { echo "cannot start the wine server"; exit 1; }
    ;;
  stop)
    "$server" -k </dev/null >/dev/null 2>&1
    exit 0  # no server left to end is fine too
    ;;
  *)
    echo "usage: wine-server.sh start|stop PREFIX"
    exit 2
    ;;
esac
