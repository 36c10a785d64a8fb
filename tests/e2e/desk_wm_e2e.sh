#!/usr/bin/env bash
# The desk under a real window manager that keeps a strip of the screen for
# a panel: openbox with a 40-pixel bottom margin. The desk still covers the
# whole screen, and keeps doing so when the work area changes; a tool opened
# from it lies above it and takes the clicks; the desk stays out of the task
# bar.
set -euo pipefail
kantel=$1
source "$(dirname "$0")/program.sh"
start_xvfb

sed 's|<bottom>0</bottom>|<bottom>40</bottom>|' /etc/xdg/openbox/rc.xml >"$tmp/rc.xml"
grep -q '<bottom>40</bottom>' "$tmp/rc.xml" || fail "no bottom margin in openbox's rc.xml"
openbox --config-file "$tmp/rc.xml" >"$tmp/openbox.log" 2>&1 &
openbox_pid=$!
kantel_pid=""
trap 'kill $kantel_pid $openbox_pid $XVFB_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
workarea() { xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= \([0-9, ]*\)/\1/p' | cut -d, -f1-4; }
# openbox takes seconds to start on a busy machine.
for _ in $(seq 1200); do [ "$(workarea)" == "0, 0, 1024, 728" ] && break; sleep 0.05; done
[ "$(workarea)" == "0, 0, 1024, 728" ] || fail "openbox keeps no strip: work area $(workarea)"

"$kantel" 2>"$tmp/err" &
kantel_pid=$!

desk=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1)
# A while for the window manager to fit it to the work area; then the
# desk takes the whole screen back, however busy the machine.
sleep 0.3
until_output '*X=0 Y=0 WIDTH=1024 HEIGHT=768*' geometry "$desk" ||
  fail "desk at $(geometry "$desk") with the strip kept"
props=$(xprop -id "$desk" _NET_WM_STATE)
[[ "$props" == *"_NET_WM_STATE_SKIP_TASKBAR"* ]] || fail "desk in the task bar: $props"

# The work area changes under it: it keeps the whole screen.
sed -i 's|<bottom>40</bottom>|<bottom>80</bottom>|' "$tmp/rc.xml"
openbox --reconfigure
for _ in $(seq 400); do [ "$(workarea)" == "0, 0, 1024, 688" ] && break; sleep 0.05; done
[ "$(workarea)" == "0, 0, 1024, 688" ] || fail "the work area did not change: $(workarea)"
sleep 0.3
until_output '*X=0 Y=0 WIDTH=1024 HEIGHT=768*' geometry "$desk" ||
  fail "desk at $(geometry "$desk") once the work area changed"

# call button, Tools, Paint tool.
click_through "752 40" "672 44" "672 92"
paint=$(timeout 10 xdotool search --sync --onlyvisible --name '^Paint tool$' | head -n1)
desk_hex=$(printf '0x%x' "$desk")
paint_hex=$(printf '0x%x' "$paint")
for _ in $(seq 400); do
  [[ "$(xprop -root _NET_ACTIVE_WINDOW)" == *"$paint_hex"* ]] && break
  sleep 0.05
done
[[ "$(xprop -root _NET_ACTIVE_WINDOW)" == *"$paint_hex"* ]] || fail "the tool has no focus"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
[[ "$stacking" == *"$desk_hex, "*"$paint_hex"* ]] || fail "the tool is not above the desk: $stacking"

# A click in the middle of its canvas leaves the point tool's black dot,
# seen on the screen where the white desk lies below.
read -r x y w h < <(xwininfo -id "$paint" |
  awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF}
       /Height:/{h=$NF} END{print x, y, w, h}')
cx=$((x + w / 2))
cy=$((y + h / 2))
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}'; }
until_pixel() { for _ in $(seq 400); do [ "$(pixel $cx $cy)" == "$1" ] && return 0; sleep 0.05; done; return 1; }
until_pixel "#FFFFFF" || fail "the canvas is not white at $cx,$cy: $(pixel $cx $cy)"
xdotool mousemove $cx $cy click 1
until_pixel "#000000" || fail "the click drew nothing at $cx,$cy: $(pixel $cx $cy)"

# openbox offers minimize on every window, whatever its hints say. The
# executor has no minimize button: minimized, it is back at once, and once
# its End closes it, "beta" ends the program.
kill "$kantel_pid"
wait "$kantel_pid" 2>/dev/null || true
"$kantel" 2>"$tmp/err" &
kantel_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
until_output "" xdotool search --onlyvisible --name '^Welcome Kantel$' || fail "the splash stays"
click_through "752 40" "512 44"
executor=$(timeout 10 xdotool search --sync --onlyvisible --name '^Command exe$' | head -n1)
viewable() { xwininfo -id "$executor" | grep -q 'Map State: IsViewable'; }
xdotool windowminimize "$executor"
for _ in $(seq 400); do viewable && break; sleep 0.05; done
viewable || fail "the executor stayed minimized"
# Back, and the window that takes the keys and clicks again.
until_output "$executor" xdotool getactivewindow || fail "the executor came back inactive"
read -r ex ey < <(xwininfo -id "$executor" |
  awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
xdotool mousemove $((ex + 92)) $((ey + 32)) click 1
for _ in $(seq 400); do xdotool search --onlyvisible --name '^Command exe$' >/dev/null || break; sleep 0.05; done
! xdotool search --onlyvisible --name '^Command exe$' >/dev/null || fail "End left the executor open"
xdotool mousemove 772 8 click 1
for _ in $(seq 400); do kill -0 "$kantel_pid" 2>/dev/null || break; sleep 0.05; done
! kill -0 "$kantel_pid" 2>/dev/null || fail "beta did not end the program after the executor"
set +e
wait "$kantel_pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "exit status $status after beta"
echo "1 passed, 0 failed"
