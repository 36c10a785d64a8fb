#!/usr/bin/env bash
# Kantel in a Wayland session, on weston, as XDG_SESSION_TYPE and
# WAYLAND_DISPLAY say. With the desktop's X server (XWayland) it runs on X,
# where windows stand at their places; without one on Wayland itself, the
# desk over the whole output. With neither, one line and status 1.
#
# weston's headless back end shows the output (its screenshooter); it has
# no seat, so nothing there is ever activated and a full-screen surface
# stays above every other. The clicks are given on weston's X11 back end
# inside an Xvfb, whose seat takes xdotool's pointer on that Xvfb.
set -euo pipefail
kantel=$1
source "$(dirname "$0")/program.sh"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# No display at all: no X server, no compositor where WAYLAND_DISPLAY says.
mkdir -m 700 "$tmp/empty"
for platform in "" wayland "wayland;xcb"; do
  fails_without_display "^kantel: no display" \
    env -u DISPLAY XDG_RUNTIME_DIR="$tmp/empty" WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland \
    QT_QPA_PLATFORM="$platform" "$kantel"
done

# Starts weston with the back end given and its options, in a runtime
# folder of its own; sets WAYLAND_DISPLAY and, with --xwayland, XDISPLAY to
# its X server's display.
start_weston() {
  export XDG_RUNTIME_DIR=$tmp/runtime-$RANDOM
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend="$1" --use-pixman --width=1024 --height=768 --debug --idle-time=0 \
    --socket=wayland-kantel "${@:2}" >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
  pids+=($!)
  local log=$XDG_RUNTIME_DIR/weston.log
  for _ in $(seq 1200); do
    [ -S "$XDG_RUNTIME_DIR/wayland-kantel" ] &&
      { [[ " $* " != *" --xwayland "* ]] || grep -q 'xserver listening on display' "$log"; } && break
    sleep 0.05
  done
  [ -S "$XDG_RUNTIME_DIR/wayland-kantel" ] || fail "weston did not start: $(cat "$log")"
  XDISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log")
  export WAYLAND_DISPLAY=wayland-kantel
}

# Starts Kantel as a Wayland session starts it, with the X display given
# or none.
start_kantel() {
  if [ -n "$1" ]; then
    env DISPLAY="$1" XDG_SESSION_TYPE=wayland "$kantel" 2>>"$tmp/kantel.err" &
  else
    env -u DISPLAY XDG_SESSION_TYPE=wayland "$kantel" 2>>"$tmp/kantel.err" &
  fi
  kantel_pid=$!
  pids+=($kantel_pid)
}

# The output as a PNG file: weston's own screenshot on the headless back
# end, the Xvfb's screen on the X11 one.
shoot() {
  if [ -n "${HOST_DISPLAY:-}" ]; then
    DISPLAY=$HOST_DISPLAY import -window root -crop 1024x768+0+0 +repage "$tmp/shot.png"
  else
    rm -f "$tmp"/wayland-screenshot*.png
    (cd "$tmp" && timeout 20 weston-screenshooter) || return 1
    mv "$tmp"/wayland-screenshot*.png "$tmp/shot.png"
  fi
}
pixel() { convert "$tmp/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}'; }
# Waits until every point given shows its colour ("x,y=#RRGGBB") or
# another ("x,y!=#RRGGBB").
until_pixels() {
  for _ in $(seq 300); do
    local all=1
    shoot || { all=0; continue; }
    for spec in "$@"; do
      local at colour=${spec##*=}
      at=${spec%%=*}
      at=${at%!}
      local seen
      seen=$(pixel "${at%,*}" "${at#*,}")
      if [[ "$spec" == *"!="* ]]; then
        [ "$seen" != "$colour" ] || { all=0; break; }
      else
        [ "$seen" == "$colour" ] || { all=0; break; }
      fi
    done
    [ "$all" -eq 1 ] && return 0
    sleep 0.1
  done
  return 1
}
# The desk over the whole output: its bar along the top edge, where
# weston's panel would be, and its white down to the last row, where
# weston's background would be.
desk_covers="24,1=#8080FF 700,18=#8080FF 0,767=#FFFFFF 512,767=#FFFFFF 1023,767=#FFFFFF"
stop() {
  kill "${pids[@]}" 2>/dev/null || true
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}

# Headless, without an X server: on Wayland.
start_weston headless-backend.so
start_kantel ""
until_pixels $desk_covers || fail "Wayland: the desk does not cover the output"
kill -0 "$kantel_pid" || fail "Wayland: the program ended: $(cat "$tmp/kantel.err")"
stop

# Headless, with XWayland: on X, whatever the session says.
start_weston headless-backend.so --xwayland
start_kantel "$XDISPLAY"
export DISPLAY=$XDISPLAY
splash=$(timeout 10 xdotool search --sync --onlyvisible --name '^Welcome Kantel$' | head -n1) ||
  fail "XWayland: no splash on the X server"
desk=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1) ||
  fail "XWayland: no desk on the X server"
until_pixels $desk_covers || fail "XWayland: the desk does not cover the output"
read -r x y w h < <(xwininfo -id "$desk" |
  awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF}
       /Height:/{h=$NF} END{print x, y, w, h}')
[ "$x $y $w $h" == "0 0 1024 768" ] || fail "XWayland: the desk at $x $y $w $h"
unset DISPLAY
stop

# The X11 back end in an Xvfb, with a seat: clicks open a tool above the
# full-screen desk, and it draws. weston's window takes the pointer's moves
# as relative ones from where it entered, so each click enters it afresh
# from the screen's strip outside it; then the pointer, which weston draws
# on the output, goes where nothing is looked at.
start_xvfb -screen 0 1280x1024x24
trap cleanup EXIT
HOST_DISPLAY=$DISPLAY
pids+=($XVFB_PID)
start_weston x11-backend.so
unset DISPLAY
# A click, then the pointer out of the way of what is looked at.
click() {
  DISPLAY=$HOST_DISPLAY xdotool mousemove 1200 1000 sleep 0.1 mousemove "$1" "$2" sleep 0.1 \
    click 1 sleep 0.1 mousemove 1010 700
}
DISPLAY=$HOST_DISPLAY xdotool mousemove 1200 1000
start_kantel ""
until_pixels $desk_covers || fail "Wayland: the desk does not cover weston's X11 output"
# call button, then Tools, each seen before the next click.
click 752 40
until_pixels "672,44!=#FFFFFF" || fail "Wayland: call button showed no Tools button"
click 672 44
until_pixels "672,92!=#FFFFFF" || fail "Wayland: Tools showed no Paint tool button"
cp "$tmp/shot.png" "$tmp/before.png"
click 672 92
# The tool is where weston put it: what changed on the output, but for
# the panel weston shows again above the desk, the banner and the clock.
for _ in $(seq 300); do
  shoot
  box=$(convert "$tmp/before.png" "$tmp/shot.png" -compose difference -composite \
    -fill black -draw "rectangle 0,0 1023,40" -draw "rectangle 0,530 260,610" \
    -threshold 0 -format '%@' info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] &&
    [ "${BASH_REMATCH[1]}" -ge 600 ] && [ "${BASH_REMATCH[2]}" -ge 450 ] && break
  sleep 0.1
done
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] &&
  [ "${BASH_REMATCH[1]}" -ge 600 ] || fail "Wayland: no tool opened over the desk (changed: $box)"
cx=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
cy=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
until_pixels "$cx,$cy=#FFFFFF" || fail "Wayland: the canvas is not white at $cx,$cy"
click "$cx" "$cy"
until_pixels "$cx,$cy=#000000" || fail "Wayland: the click drew nothing at $cx,$cy"
stop

# The same with XWayland: the tool is an X window, the size its layout
# gives it (656 x 496 below its 21-pixel menu bar), at the place the
# system chose.
start_xvfb -screen 0 1280x1024x24
trap cleanup EXIT
HOST_DISPLAY=$DISPLAY
pids+=($XVFB_PID)
start_weston x11-backend.so --xwayland
unset DISPLAY
DISPLAY=$HOST_DISPLAY xdotool mousemove 1200 1000
start_kantel "$XDISPLAY"
until_pixels $desk_covers || fail "XWayland: the desk does not cover weston's X11 output"
click 752 40
until_pixels "672,44!=#FFFFFF" || fail "XWayland: call button showed no Tools button"
click 672 44
until_pixels "672,92!=#FFFFFF" || fail "XWayland: Tools showed no Paint tool button"
click 672 92
paint=$(DISPLAY=$XDISPLAY timeout 10 xdotool search --sync --onlyvisible --name '^Paint tool$' |
  head -n1) || fail "XWayland: no paint tool on the X server"
size=$(DISPLAY=$XDISPLAY xwininfo -id "$paint" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h}')
[ "$size" == "656x517" ] || fail "XWayland: the paint tool's client area is $size"
stop
echo "1 passed, 0 failed"
