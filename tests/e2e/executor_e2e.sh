#!/usr/bin/env bash
# The real program on a real X server: the banner runs along its bar, "cm
# exec" opens the executor at its place, and "shutdown" typed into it ends
# the program at once with status 0, leaving no window.
set -euo pipefail
kantel=$1
source "$(dirname "$0")/program.sh"
start_program "$kantel"

timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
sleep 0.3

# The banner moves on every 200 ms.
bar() { import -window root -crop 738x25+0+0 -depth 8 rgb:- | md5sum; }
until_changed "$(bar)" bar || fail "the banner does not move"

# call button, then cm exec.
click_through "752 40" "512 44"
executor=$(timeout 10 xdotool search --sync --onlyvisible --name '^Command exe$' | head -n1)
[[ "$(geometry "$executor")" == *"X=276 Y=323 WIDTH=195 HEIGHT=43"* ]] ||
  fail "executor at $(geometry "$executor")"

# Typed at once: the box has the focus. Then exec.
xdotool type --delay 20 shutdown
sleep 0.2
xdotool mousemove 312 355 click 1
expect_exit_0 shutdown
! xdotool search --onlyvisible --name '.' >/dev/null 2>&1 || fail "a window is left"
echo "1 passed, 0 failed"
