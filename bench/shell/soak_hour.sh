#!/usr/bin/env bash
# One real hour of the desk built with the sanitizers, on an Xvfb screen of
# its own. Every minute a tool or game is opened from the desk and closed
# again by its own way out, each in turn by its launcher button and by its
# word in the executor (and the command list from the executor), as a user
# does it with xdotool; at the end of each minute a row gives the program's
# CPU over that minute (all its threads, the scheduler's nanoseconds, as a
# share of one core), its resident size and its open descriptors. At the
# end "beta" ends it, and what the sanitizers reported is shown.
#
#   bench/shell/soak_hour.sh [KANTEL [MINUTES]]
#
# KANTEL is build-test/kantel, the sanitizers' build of scripts/test.sh;
# MINUTES is 60. ROW_SECONDS (60) shortens the "minute" to try the script. The address sanitizer keeps every freed block in a
# quarantine of 256 MB before it is used again, which the resident size
# would show filling up all hour long; here the quarantine is 16 MB
# (QUARANTINE_MB), so that after the first minutes the resident size is
# what the program holds.
set -euo pipefail
cd "$(dirname "$0")/../.."
kantel=$(realpath "${1:-build-test/kantel}")
minutes=${2:-60}
row=${ROW_SECONDS:-60}
[ -x "$kantel" ] || { echo "soak_hour.sh: no program $kantel" >&2; exit 2; }

source scripts/xvfb.sh
start_xvfb
tmp=$(mktemp -d /tmp/kantel-soak-XXXXXX)
kantel_pid=""
trap 'kill $kantel_pid $XVFB_PID 2>/dev/null || true; pulseaudio --kill 2>/dev/null || true; rm -rf "$tmp"' EXIT

# A sound server of its own on a null sink, for the start-up chime.
export XDG_RUNTIME_DIR=$tmp/runtime PULSE_RUNTIME_PATH=$tmp/pulse
export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
mkdir -m 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH"
pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
  --load=module-null-sink --load=module-native-protocol-unix 2>/dev/null ||
  echo "soak_hour.sh: no sound server; the chime goes unheard" >&2

# The viewer shows a picture given on the command line; the wave player
# starts in the folder the program starts in; settings go to a folder of
# their own.
convert -size 64x48 xc:teal "$tmp/day.png"
export XDG_CONFIG_HOME=$tmp/config LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}:quarantine_size_mb=${QUARANTINE_MB:-16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd "$tmp" && exec "$kantel" day.png 2>"$tmp/stderr") &
kantel_pid=$!

# The desk's buttons, at their places on the screen.
call=(752 40) tools=(672 44) games=(592 44) exec=(512 44) background=(100 300) beta=(772 8)

click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.3
}
# The window of that title once it shows, or nothing after 20 s.
window() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true
}
gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# A click at x, y in a window's inner area.
click_in() {
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  click $((x + $2)) $((y + $3))
}

# Each tool: its launcher group and button, its word, its title, and how
# it is left (a click in it, or keys to it).
declare -A group=([paint]=tools [editor]=tools [viewer]=tools [razor]=tools [diviri]=games [typing]=games)
declare -A button=([paint]="672 92" [editor]="672 164" [viewer]="672 236" [razor]="672 308"
                   [diviri]="592 92" [typing]="592 164")
declare -A word=([paint]="paint tool" [editor]="v-avezud" [viewer]="viewer" [razor]="waver"
                 [diviri]="diviri!!" [typing]="type game")
declare -A title=([paint]="Paint tool" [editor]="V-Avezud" [viewer]="zivevidav - day" [razor]="Razor"
                  [diviri]="Diviri!!Mouse" [typing]="KEYFEVER ver1.0")
# Keys go to the window with the focus, which a window takes as it shows;
# keys sent to a window by its id are marked as sent and Qt ignores them.
leave() {
  local w=$2
  case $1 in
    paint) xdotool key alt+f; sleep 0.3; xdotool key x ;;
    editor) click_in "$w" 404 260 ;;   # End
    viewer) xdotool key ctrl+q ;;
    razor) click_in "$w" 84 184 ;;     # end
    diviri) click_in "$w" 76 64 ;;     # End
    typing) click_in "$w" 280 224 ;;   # END TYPE
  esac
}

turns=(paint:button paint:word editor:button editor:word viewer:button viewer:word
       razor:button razor:word diviri:button diviri:word typing:button typing:word list:word)

# One turn from a bare desk; prints ok, or what went wrong.
turn() {
  local tool=${1%%:*} way=${1##*:} w e
  click "${background[@]}"
  click "${call[@]}"
  if [ "$way" = button ]; then
    if [ "${group[$tool]}" = tools ]; then click "${tools[@]}"; else click "${games[@]}"; fi
    # shellcheck disable=SC2086
    click ${button[$tool]}
  else
    click "${exec[@]}"
    e=$(window "Command exe")
    [ -n "$e" ] || { echo "no executor"; return; }
    if [ "$tool" = list ]; then
      click_in "$e" 152 32                   # command list
      w=$(window "command list")
      [ -n "$w" ] || { echo "no command list"; return; }
      click_in "$w" 168 112                  # end
      gone "command list" || { echo "command list stays"; return; }
      click_in "$e" 92 32                    # End
      gone "Command exe" && echo ok || echo "executor stays"
      return
    fi
    xdotool type --delay 20 "${word[$tool]}"
    click_in "$e" 36 32                      # exec
  fi
  w=$(window "${title[$tool]}")
  [ -n "$w" ] || { echo "no ${title[$tool]}"; return; }
  sleep 1
  leave "$tool" "$w"
  gone "${title[$tool]}" && echo ok || echo "${title[$tool]} stays"
}

# CPU seconds of every thread so far, resident MiB, open descriptors.
cpu() { cat /proc/"$kantel_pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.6f", s / 1e9}'; }
resident() { awk '/^VmRSS:/{printf "%.1f", $2 / 1024}' /proc/"$kantel_pid"/status; }
descriptors() { find /proc/"$kantel_pid"/fd -mindepth 1 -maxdepth 1 | wc -l; }

[ -n "$(window Form1)" ] || { echo "soak_hour.sh: the desk never showed" >&2; cat "$tmp/stderr" >&2; exit 1; }
sleep 1
printf '%6s  %9s  %12s  %11s  %s\n' minute "CPU %" "resident MiB" descriptors "turn"
printf '%6s  %9s  %12s  %11s  %s\n' 0 - "$(resident)" "$(descriptors)" "the desk up"
start=$(date +%s.%N)
before=$(cpu)
for ((m = 1; m <= minutes; m++)); do
  t=${turns[$(((m - 1) % ${#turns[@]}))]}
  outcome=$(turn "$t")
  # The rest of the minute, from the start, with the desk alone.
  wait_for=$(awk -v s="$start" -v r="$row" -v m="$m" -v now="$(date +%s.%N)" 'BEGIN {d = s + r * m - now; print (d > 0 ? d : 0)}')
  sleep "$wait_for"
  kill -0 "$kantel_pid" 2>/dev/null || { echo "soak_hour.sh: the program ended in minute $m" >&2; break; }
  after=$(cpu)
  printf '%6d  %9.2f  %12s  %11d  %s\n' "$m" "$(awk -v a="$after" -v b="$before" -v r="$row" 'BEGIN {print 100 * (a - b) / r}')" \
    "$(resident)" "$(descriptors)" "$t: $outcome"
  before=$after
done

ended="after beta"
if kill -0 "$kantel_pid" 2>/dev/null; then
  click "${beta[@]}"
  for _ in $(seq 100); do kill -0 "$kantel_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$kantel_pid" 2>/dev/null; then
    ended="killed, as beta did not end it"
    kill -9 "$kantel_pid"
  fi
else
  ended="on its own"
fi
set +e
wait "$kantel_pid"
status=$?
set -e
kantel_pid=""
echo "exit status $ended: $status"
if grep -Eq 'Sanitizer|runtime error' "$tmp/stderr"; then
  echo "the sanitizers reported:"
  cat "$tmp/stderr"
else
  echo "the sanitizers reported nothing"
fi
