#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Keeps one wine server, and the prefix's wine services, running for exactly as long as a build
# tree's wine tests: the fixture's setup (start) starts them before the first wine test, and its
# cleanup (stop) ends them after the last.
# - Debian's wineserver wrapper starts the server with -p0: it exits the moment its last client
#   does, and a wine program that starts just then finds it closing and dies with "wine client
#   error:0: recvmsg: Connection reset by peer". Between two tests that moment comes often. Here
#   the server is persistent with no time limit (-p, which overrides the wrapper's -p0), so however
#   long a stretch without wine lasts (a rebuild, a slow test), it is still there for the next.
# - The first wine program of a server starts the prefix's services (services.exe, winedevice.exe,
#   ...), which live as long as the server and keep the standard output of the program that started
#   them open: a test that started them would never end for CTest. So wineboot starts them here,
#   with no stream of the test's, and each test then starts only its own program.
# - A run that was killed never reaches stop, and leaves its server, the services and perhaps a wine
#   program behind. start ends them first (-k ends this prefix's server, and its clients with it),
#   so the next run begins with a server of its own.
# usage: wine-server.sh start|stop PREFIX
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
action=$1
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
server=/usr/lib/wine/wineserver
[ -x "$server" ] || fail_now "$server is missing (Debian package wine64)"

# Ends this prefix's server, if one runs, and returns once it has gone; no server is fine too.
end_server() {
  "$server" -k </dev/null >/dev/null 2>&1
  "$server" -w </dev/null >/dev/null 2>&1
  return 0
}

case "$action" in
  start)
    end_server
    "$server" -p </dev/null >/dev/null 2>&1 || fail_now "cannot start the wine server"
    /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 ||
      fail_now "wineboot cannot start the prefix's services"
    ;;
  stop)
    end_server
    ;;
  *)
    fail_now "usage: wine-server.sh start|stop PREFIX"
    ;;
esac
