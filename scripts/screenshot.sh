#!/usr/bin/env bash
# Makes the README's picture of the desk from the real program, on an Xvfb
# screen, with the launcher opened and the figure on its first fall, half a
# minute after the desk opened: docs/desk.png.
set -euo pipefail
cd "$(dirname "$0")/.."
kantel=${1:-build/kantel}
source scripts/xvfb.sh
start_xvfb

"$kantel" &
kantel_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
sleep 31
# call button, then Tools and Games.
for point in "752 40" "672 44" "592 44"; do
  xdotool mousemove $point click 1
  sleep 0.2
done
xdotool mousemove 1000 700
sleep 1.5
import -window root docs/desk.png
kill "$kantel_pid"
echo "wrote docs/desk.png"
