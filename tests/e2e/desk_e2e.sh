#!/usr/bin/env bash
# The real program on a real X server: the splash at its place, then the
# desk over the whole screen with its clock ticking, and "beta" ending the
# program with status 0. The server listens only on its abstract socket, as
# some do, with no socket file to find. Without a display the program says
# so in one line and exits with status 1, whatever platform Qt is told, and
# answers --help and --version.
set -euo pipefail
kantel=$1
source "$(dirname "$0")/program.sh"

# No display at all.
for platform in "" xcb; do
  fails_without_display "^kantel: no display.*Xvfb" \
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" "$kantel"
done

# Alone, --help and --version answer on stdout without a display, with
# status 0, or 1 when the answer cannot be written; with anything beside
# them, or spelt otherwise, they are the viewer's picture path.
while IFS='|' read -r expected_status expected_out args; do
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$kantel" $args >"$tmp/out" 2>"$tmp/err"
  status=$?
  set -e
  [ "$status" -eq "$expected_status" ] || fail "kantel $args: exit status $status"
  grep -Eq "$expected_out" "$tmp/out" "$tmp/err" || fail "kantel $args: $(cat "$tmp/out" "$tmp/err")"
done <<'ROWS'
0|^Usage: kantel \[PICTURE\]$|--help
0|^kantel [0-9]+\.[0-9]+\.[0-9]+$|--version
1|^kantel: no display|--version extra
1|^kantel: no display|--help me
1|^kantel: no display|-help
ROWS
[ "$(env -u DISPLAY "$kantel" --version | wc -l)" -eq 1 ] || fail "--version is not one line"
[ -z "$(env -u DISPLAY "$kantel" --help 2>&1 >/dev/null)" ] || fail "--help writes to stderr"
set +e
env -u DISPLAY "$kantel" --help >/dev/full 2>/dev/null
status=$?
set -e
[ "$status" -eq 1 ] || fail "--help to a full disk: exit status $status"

start_program "$kantel" -nolisten unix
# A file left there by a server that died may lie in its place; what counts
# is that this one listens on none.
! ss -xlH | awk '{print $5}' | grep -qxF "/tmp/.X11-unix/X${DISPLAY#:}" ||
  fail "the X server listens on a socket file"

splash=$(timeout 10 xdotool search --sync --onlyvisible --name '^Welcome Kantel$' | head -n1)
[[ "$(geometry "$splash")" == *"X=275 Y=243 WIDTH=210 HEIGHT=47"* ]] ||
  fail "splash at $(geometry "$splash")"

desk=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1)
[[ "$(geometry "$desk")" == *"X=0 Y=0 WIDTH=1024 HEIGHT=768"* ]] ||
  fail "desk at $(geometry "$desk")"
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
until_output "" shown '^Welcome Kantel$' || fail "splash still shown"

# Out of the task bar, yet a normal window that is no one's transient, so
# that a window manager does not keep it above the tools.
props=$(xprop -id "$desk" _NET_WM_STATE _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR)
[[ "$props" == *"_NET_WM_STATE_SKIP_TASKBAR"* ]] || fail "desk in the task bar: $props"
[[ "$props" != *"_NET_WM_WINDOW_TYPE_UTILITY"* ]] || fail "desk is a utility window: $props"
[[ "$props" == *"WM_TRANSIENT_FOR:  not found"* ]] || fail "desk is a transient: $props"

# The clock box changes from one second to the next.
clock() { import -window root -crop 89x25+136+560 -depth 8 rgb:- | md5sum; }
sleep 1.2
until_changed "$(clock)" clock || fail "the clock does not tick"

# "beta" ends the program at once, with status 0.
xdotool mousemove 772 8 click 1
expect_exit_0 beta
echo "1 passed, 0 failed"
