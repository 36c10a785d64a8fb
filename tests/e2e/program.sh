# Sourced by the end-to-end tests: start_program starts Kantel ($1) on a
# fresh Xvfb screen (started with the options that follow), sets kantel_pid,
# and cleans up when the test exits; geometry prints a window's place as
# xdotool tells it; tmp is a folder of the test's own, which holds the
# program's configuration too, never the user's.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
geometry() { xdotool getwindowgeometry --shell "$1" | tr '\n' ' '; }

start_program() {
  local kantel=$1
  shift
  start_xvfb "$@"
  "$kantel" &
  kantel_pid=$!
  trap 'kill $kantel_pid $XVFB_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
}

# Waits for the program to end (2 s at most); fails unless it ended with
# status 0.
expect_exit_0() {
  for _ in $(seq 40); do kill -0 "$kantel_pid" 2>/dev/null || break; sleep 0.05; done
  ! kill -0 "$kantel_pid" 2>/dev/null || fail "still running after $1"
  set +e
  wait "$kantel_pid"
  local status=$?
  set -e
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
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
