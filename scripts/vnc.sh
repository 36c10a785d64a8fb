#!/usr/bin/env bash
# Shows Kantel on a machine without a display: sets the machine up with
# what Kantel needs and a virtual screen, builds Kantel, and runs it on an
# Xvfb screen that a VNC server offers to this machine alone, on port 5900
# or the next free one. Its arguments go to Kantel. "beta" at the top right
# of the desk ends Kantel and this script with it; so does Ctrl+C here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
scripts/setup.sh screen

source scripts/xvfb.sh
start_xvfb
log=$(mktemp)
vnc_pid=""
kantel_pid=""
# Kantel goes first, so that it does not see its screen go away.
trap 'kill $kantel_pid 2>/dev/null && wait $kantel_pid
      kill $vnc_pid $XVFB_PID 2>/dev/null || true; rm -f "$log"' EXIT
trap 'exit 130' INT TERM
x11vnc -display "$DISPLAY" -localhost -autoport 5900 -forever -shared -nopw >"$log" 2>&1 &
vnc_pid=$!
until port=$(sed -n 's/^PORT=//p' "$log") && [ -n "$port" ]; do
  kill -0 "$vnc_pid" 2>/dev/null || { cat "$log" >&2; echo "vnc.sh: the VNC server did not start" >&2; exit 1; }
  sleep 0.1
done

build/kantel "$@" &
kantel_pid=$!
cat <<MESSAGE
Kantel runs on a virtual screen, offered by VNC on port $port of this
machine only. From the machine you sit at, open a tunnel to it:

    ssh -L $port:localhost:$port $(id -un)@$(hostname -f 2>/dev/null || hostname)

and point a VNC viewer at localhost:$port (on this machine itself, at
localhost:$port directly). "beta" at the top right of the desk ends
Kantel; Ctrl+C here ends it too.
MESSAGE
set +e
wait "$kantel_pid"
status=$?
kantel_pid=""
exit "$status"
