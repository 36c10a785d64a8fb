# Sourced by the end-to-end tests: start_program starts Kantel ($1) on a
# fresh Xvfb screen (started with the options that follow), sets kantel_pid,
# and cleans up when the test exits; geometry prints a window's place as
# xdotool tells it; tmp is a folder of the test's own, which holds the
# program's configuration too, never the user's.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
geometry() { xdotool getwindowgeometry --shell "$1" | tr '\n' ' '; }

# The screen as shown in the 9 x 9 pixels around a point (x y).
shot() { import -window root -crop "9x9+$(($1 - 4))+$(($2 - 4))" -depth 8 rgb:- | md5sum; }

# Wait until a command's output matches a pattern, or until it differs
# from what it was, 10 s at most; 1 if it never does.
until_output() {
  local pattern=$1
  shift
  for _ in $(seq 200); do [[ "$("$@")" == $pattern ]] && return 0; sleep 0.05; done
  return 1
}
until_changed() {
  local was=$1
  shift
  for _ in $(seq 200); do [ "$("$@")" != "$was" ] && return 0; sleep 0.05; done
  return 1
}

# Clicks the points ("x y") in turn as a user clicks the buttons that each
# click reveals: a point only once the screen there has changed since the
# click before it, never after a fixed while.
click_through() {
  local point before
  while [ $# -gt 0 ]; do
    point=$1
    shift
    [ $# -eq 0 ] || before=$(shot $1)
    xdotool mousemove $point click 1
    [ $# -eq 0 ] || until_changed "$before" shot $1 || fail "nothing came up at $1 after $point"
  done
}

start_program() {
  local kantel=$1
  shift
  start_xvfb "$@"
  "$kantel" &
  kantel_pid=$!
  trap 'kill $kantel_pid $XVFB_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
}

# Waits for the program to end (20 s at most, for a busy machine); fails
# unless it ended with status 0.
expect_exit_0() {
  for _ in $(seq 400); do kill -0 "$kantel_pid" 2>/dev/null || break; sleep 0.05; done
  ! kill -0 "$kantel_pid" 2>/dev/null || fail "still running after $1"
  set +e
  wait "$kantel_pid"
  local status=$?
  set -e
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}

# Runs the program as the command says ("env ... kantel") where it can reach
# no display: it must say so in one line on stderr that matches the pattern
# ($1), print nothing else and end with status 1.
fails_without_display() {
  local pattern=$1
  shift
  set +e
  "$@" >"$tmp/out" 2>"$tmp/err"
  local status=$?
  set -e
  [ "$status" -eq 1 ] || fail "no display ($*): exit status $status"
  [ ! -s "$tmp/out" ] || fail "no display ($*): something on stdout"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "no display ($*): $(cat "$tmp/err")"
  grep -q "$pattern" "$tmp/err" || fail "no display ($*): the message is $(cat "$tmp/err")"
}

# The executable of the sound helper that the program ($1) started, once
# it has started one: the desk's start-up sound starts it.
sound_helper_of() {
  local helper
  for _ in $(seq 200); do
    helper=$(pgrep -P "$1" -x kantel-sound | head -n1) && readlink "/proc/$helper/exe" && return 0
    sleep 0.05
  done
  return 1
}

tmp=$(mktemp -d)
export XDG_CONFIG_HOME=$tmp/config
