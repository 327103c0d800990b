#!/usr/bin/env bash
# One X display and one Wine prefix for all Windows tests of a run.
#   wine_session.sh start DIR      a display and a prefix under DIR (the prefix is made once)
#   wine_session.sh exec DIR PROG  runs a Windows program there
#   wine_session.sh stop DIR       ends the display and the Wine server
set -euo pipefail
cmd=$1
dir=$2
shift 2
wine=${QUORVEL_WINE:-/usr/lib/wine/wine64}
wineserver=${QUORVEL_WINESERVER:-/usr/lib/wine/wineserver}
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LANG=C.UTF-8

stop() {
  if [ -f "$dir/display" ]; then DISPLAY=":$(cat "$dir/display")" "$wineserver" -k 2>/dev/null || true; fi
  if [ -f "$dir/xvfb.pid" ]; then kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true; fi
  rm -f "$dir/xvfb.pid" "$dir/display"
}

case $cmd in
start)
  mkdir -p "$dir"
  stop
  # Xvfb picks a free display and writes its number; nothing of it may hold the test's output open.
  setsid Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 1200); do
    [ -s "$dir/display" ] && break
    kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || { cat "$dir/xvfb.log"; exit 1; }
    sleep 0.05
  done
  [ -s "$dir/display" ] || { echo "no display from Xvfb"; exit 1; }
  export DISPLAY=":$(cat "$dir/display")"
  # One server for the whole run, so each program starts in a ready prefix.
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p >/dev/null 2>&1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log"; exit 1; }
  fi
  echo "Wine ready on $DISPLAY"
  ;;
exec)
  export DISPLAY=":$(cat "$dir/display")"
  # Wine's helper processes may outlive the program: they get a file, not the test's output.
  out=$(mktemp)
  status=0
  "$wine" "$@" >"$out" 2>&1 </dev/null || status=$?
  cat "$out"
  rm -f "$out"
  exit $status
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start|exec|stop DIR [program args...]" >&2
  exit 2
  ;;
esac
