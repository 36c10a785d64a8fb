#!/usr/bin/env bash
# Makes the README's pictures of Kantel from the real program, on an Xvfb
# screen under the openbox window manager: one run of the program for each
# picture, its window opened from the desk and used as a user would, the
# picture taken, the program ended.
#
#   scripts/screenshot.sh [KANTEL [FOLDER [PICTURE...]]]
#
# KANTEL is build/kantel, set up and built first when it is not given;
# FOLDER is docs/. The pictures are desk (the whole screen, the launcher
# open and the figure on its first fall), paint, editor, viewer,
# waveplayer, clickgame, typing, executor and list, all of them unless
# some are named; each is written as FOLDER/PICTURE.png.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || scripts/build.sh
kantel=$(realpath "${1:-build/kantel}")
out=$(realpath "${2:-docs}")
mkdir -p "$out"
scripts/setup.sh screen

source scripts/xvfb.sh
start_xvfb
tmp=$(mktemp -d /tmp/kantel-XXXXXX)
# The viewer keeps its place in settings of its own here, not the user's;
# the Japanese typed into the editor needs a UTF-8 locale.
export XDG_CONFIG_HOME=$tmp/config LC_ALL=C.UTF-8
openbox >/dev/null 2>&1 &
openbox_pid=$!
kantel_pid=""
trap 'kill $kantel_pid $openbox_pid $XVFB_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done

# The desk's buttons, at their places on the screen.
call=(752 40) tools=(672 44) games=(592 44) exec=(512 44)
paint=(672 92) editor=(672 164) viewer=(672 236) razor=(672 308)
diviri=(592 92) typegame=(592 164)

# Starts the program in a folder of wave files (the wave player shows the
# folder it starts in) and waits for the desk.
start() {
  mkdir -p "$tmp/Music"
  (cd "$tmp/Music" && exec "$kantel" "$@" 2>/dev/null) &
  kantel_pid=$!
  window Form1 >/dev/null
}
finish() {
  kill "$kantel_pid"
  wait "$kantel_pid" 2>/dev/null || true
  kantel_pid=""
}
click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.3
}
# The window of that title, once it shows; a search that meets a window
# going away as it looks is made again.
window() {
  local id
  for _ in 1 2 3 4 5; do
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && echo "$id" && return 0
  done
  echo "screenshot.sh: no window $1" >&2
  return 1
}
# A click at x, y in a window's inner area.
click_in() {
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  click $((x + $2)) $((y + $3))
}
# The window with its frame, once what was asked of it is drawn.
shoot() {
  xdotool mousemove 1020 760
  sleep 1
  import -frame -window "$1" "$out/$2.png"
  echo "wrote $out/$2.png"
}

desk() {
  start
  sleep 31
  click "${call[@]}"
  click "${tools[@]}"
  click "${games[@]}"
  xdotool mousemove 1000 700
  sleep 1.5
  import -window root "$out/desk.png"
  echo "wrote $out/desk.png"
  finish
}

# A drag with the left button from x1, y1 to x2, y2 in a window's inner area.
drag_in() {
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  xdotool mousemove $((x + $2)) $((y + $3)) mousedown 1
  xdotool mousemove $((x + ($2 + $4) / 2)) $((y + ($3 + $5) / 2))
  xdotool mousemove $((x + $4)) $((y + $5)) mouseup 1
  sleep 0.2
}

# A house under the sun: rectangles, a circle and lines drawn with the
# tools of the drawing-tool menu, coloured in with the colour pour in
# colours typed into the colour dialog.
paint() {
  start
  click "${call[@]}"
  click "${tools[@]}"
  click "${paint[@]}"
  local w
  w=$(window "Paint tool")
  tool() { xdotool key --window "$w" alt+m; sleep 0.3; xdotool key "$1"; sleep 0.3; }
  colour() {
    xdotool key --window "$w" F5
    window "Select Color" >/dev/null
    xdotool key alt+h ctrl+a type "$1"
    xdotool key Return
    sleep 0.3
  }
  pour() { colour "$1"; click_in "$w" "$2" "$3"; }
  tool q
  drag_in "$w" 140 250 380 420
  drag_in "$w" 230 320 290 420
  tool r
  drag_in "$w" 540 90 580 90
  tool l
  drag_in "$w" 120 250 260 150
  drag_in "$w" 260 150 400 250
  drag_in "$w" 120 250 400 250
  drag_in "$w" 0 420 639 420
  tool t
  pour '#C04030' 260 200
  pour '#F0E0B0' 180 300
  pour '#806040' 260 380
  pour '#FFD020' 560 90
  pour '#A0D0FF' 300 40
  pour '#60B040' 300 450
  shoot "$w" paint
  finish
}

editor() {
  start
  click "${call[@]}"
  click "${tools[@]}"
  click "${editor[@]}"
  local w
  w=$(window "V-Avezud")
  xdotool type --delay 30 "Kantel's text editor, V-Avezud."
  xdotool key Return Return
  xdotool type --delay 30 "It opens, saves and prints plain text files,"
  xdotool key Return
  xdotool type --delay 30 "in UTF-8, Shift_JIS or Latin-1:"
  xdotool key Return
  # Letters that are not on the keyboard are mapped to a spare key one at
  # a time; given time, each one arrives.
  xdotool type --delay 250 "日本語も書けます。"
  shoot "$w" editor
  finish
}

# The house of the paint tool's picture, as a bitmap a little larger than
# the viewer's window, moved by one arrow key.
viewer() {
  [ -f "$out/paint.png" ] || paint
  convert "$out/paint.png" -crop 400x300+100+130 +repage "BMP3:$tmp/house.bmp"
  start "$tmp/house.bmp"
  click "${call[@]}"
  click "${tools[@]}"
  click "${viewer[@]}"
  local w
  w=$(window "zivevidav - house")
  xdotool key --window "$w" Left
  shoot "$w" viewer
  finish
}

waveplayer() {
  mkdir -p "$tmp/Music"
  for name in chimes ding logoff notify tada; do
    cp resources/sounds/logoff.wav "$tmp/Music/$name.wav"
  done
  start
  click "${call[@]}"
  click "${tools[@]}"
  click "${razor[@]}"
  shoot "$(window Razor)" waveplayer
  finish
}

# Seven clicks into the twenty seconds.
clickgame() {
  start
  click "${call[@]}"
  click "${games[@]}"
  click "${diviri[@]}"
  local w
  w=$(window "Diviri!!Mouse")
  click_in "$w" 76 24
  xdotool key Return
  sleep 0.3
  for _ in 1 2 3 4 5 6 7; do click_in "$w" 74 74; done
  shoot "$w" clickgame
  finish
}

# The play window, a few seconds into the game.
typing() {
  start
  click "${call[@]}"
  click "${games[@]}"
  click "${typegame[@]}"
  click_in "$(window "KEYFEVER ver1.0")" 230 150
  local w
  w=$(window "GAME SCREEN")
  sleep 4
  shoot "$w" typing
  finish
}

executor() {
  start
  click "${call[@]}"
  click "${exec[@]}"
  local w
  w=$(window "Command exe")
  xdotool type --delay 30 "type game"
  shoot "$w" executor
  finish
}

list() {
  start
  click "${call[@]}"
  click "${exec[@]}"
  click_in "$(window "Command exe")" 152 32
  shoot "$(window "command list")" list
  finish
}

pictures=("${@:3}")
((${#pictures[@]})) || pictures=(desk paint editor viewer waveplayer clickgame typing executor list)
for picture in "${pictures[@]}"; do
  [[ " desk paint editor viewer waveplayer clickgame typing executor list " == *" $picture "* ]] ||
    { echo "screenshot.sh: no picture $picture" >&2; exit 2; }
  "$picture"
done
