#!/bin/sh
# Keeps one wine server, and the prefix's wine services, running while a build tree's wine tests
# run, and ends them after the last one.
# - Debian's wineserver wrapper starts the server with -p0: it exits the moment its last client
#   does, and a wine program that starts just then finds it closing and dies with "wine client
#   error:0: recvmsg: Connection reset by peer". Between two tests that moment comes often. A server
#   that stays (here for up to 300 s without a client, so one left by an interrupted run still
#   ends) takes the race away; the later -p overrides the wrapper's -p0.
# - The first wine program of a server starts the prefix's services (services.exe, winedevice.exe,
#   ...), which live as long as the server and keep the standard output of the program that started
#   them open: a test that started them would never end for CTest. So wineboot starts them here,
#   with no stream of the test's, and each test then starts only its own program.
# usage: wine-server.sh start|stop PREFIX
set -u
action=$1
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
server=/usr/lib/wine/wineserver
[ -x "$server" ] || { echo "$server is missing (Debian package wine64)"; exit 1; }
case "$action" in
  start)
    "$server" -p300 </dev/null >/dev/null 2>&1 || { echo "cannot start the wine server"; exit 1; }
    /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 ||
      { echo "wineboot cannot start the prefix's services"; exit 1; }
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
