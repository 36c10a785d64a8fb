#!/usr/bin/env bash
# Makes the README's picture of the desk from the real program, on an Xvfb
# screen, with the launcher opened: docs/desk.png.
set -euo pipefail
cd "$(dirname "$0")/.."
kantel=${1:-build/kantel}
tmp=$(mktemp -d)
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"

"$kantel" &
kantel_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
sleep 1.5
# call button, then Tools and Games.
for point in "752 40" "672 44" "592 44"; do
  xdotool mousemove $point click 1
  sleep 0.2
done
xdotool mousemove 1000 700
sleep 0.5
import -window root docs/desk.png
kill "$kantel_pid"
echo "wrote docs/desk.png"
