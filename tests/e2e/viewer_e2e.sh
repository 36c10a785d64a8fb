#!/usr/bin/env bash
# The viewer in the real program on a real X server with no window manager:
# opened from the desk with the picture on its command line (a name with a
# blank, given as two arguments), at its default place 110,110; a file dragged from another X client and dropped on it
# shows once the pointer moves a pixel; moved, it ends with Ctrl+Q and
# opens there again.
set -euo pipefail
kantel=$1
dragsource=$2
source "$(dirname "$0")/program.sh"
start_xvfb

convert -size 300x200 xc:'#3060C0' "BMP3:$tmp/first picture.bmp"
convert -size 40x30 xc:'#C03020' "BMP3:$tmp/second picture.bmp"

kantel_pid=""
source_pid=""
trap 'kill $kantel_pid $source_pid $XVFB_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
"$kantel" "$tmp/first" "picture.bmp" 2>"$tmp/err" &
kantel_pid=$!

name() { xdotool getwindowname "$1"; }
timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
sleep 0.3
# Clicks the desk's buttons at these points, the last one Viewer.
open_viewer() {
  click_through "$@"
  viewer=$(timeout 10 xdotool search --sync --onlyvisible --name '^zivevidav - first picture$' | head -n1)
}
# call button, Tools, Viewer.
open_viewer "752 40" "672 44" "672 236"
[[ "$(geometry "$viewer")" == *"X=110 Y=110 WIDTH=272 "* ]] || fail "viewer at $(geometry "$viewer")"

# Another program drags the second picture onto the viewer's area.
url="file://$tmp/second%20picture.bmp"
"$dragsource" 700 500 "$url" >"$tmp/source.out" 2>"$tmp/source.err" &
source_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Drag source$' >/dev/null
sleep 0.3
xdotool mousemove 750 550 mousedown 1
for point in "700 500" "500 350" "300 250" "250 220" "240 210"; do
  xdotool mousemove $point
  sleep 0.1
done
xdotool mouseup 1
for _ in $(seq 100); do grep -q dropped "$tmp/source.out" && break; sleep 0.05; done
grep -q "dropped: 1" "$tmp/source.out" || fail "the drop was not taken as a copy: $(cat "$tmp/source.out")"
# The viewer has the drop once it has told the source it finished with it;
# nothing happens until the pointer moves over the area.
for _ in $(seq 200); do grep -q finished "$tmp/source.out" && break; sleep 0.05; done
grep -q finished "$tmp/source.out" || fail "the viewer did not finish the drop"
sleep 0.3
[ "$(name "$viewer")" == "zivevidav - first picture" ] || fail "shown before a move: $(name "$viewer")"
xdotool mousemove_relative 1 0
until_output "zivevidav - second picture" name "$viewer" || fail "after a move: $(name "$viewer")"

# Moved, then ended from the keyboard: it opens there again.
xdotool windowmove "$viewer" 200 150
until_output "*X=200 Y=150 *" geometry "$viewer" || fail "not moved: $(geometry "$viewer")"
xdotool mousemove 300 250 click 1
xdotool key ctrl+q
for _ in $(seq 100); do xdotool search --onlyvisible --name '^zivevidav' >/dev/null || break; sleep 0.05; done
! xdotool search --onlyvisible --name '^zivevidav' >/dev/null || fail "still open after Ctrl+Q"
grep -q '^Left=200$' "$XDG_CONFIG_HOME/Kantel/zivevidav.ini" ||
  fail "settings: $(cat "$XDG_CONFIG_HOME/Kantel/zivevidav.ini")"
# The desk's groups are still open.
open_viewer "672 236"
[[ "$(geometry "$viewer")" == *"X=200 Y=150 "* ]] || fail "reopened at $(geometry "$viewer")"
kill -0 "$kantel_pid" || fail "the program ended"
echo "1 passed, 0 failed"
