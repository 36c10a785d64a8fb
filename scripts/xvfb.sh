# Sourced by the scripts that need an X server: start_xvfb starts one on a
# free display, exports DISPLAY and stops it when the script exits (a
# script that sets its own trap on EXIT kills $XVFB_PID there). Its
# arguments go to Xvfb ("-nolisten unix").
start_xvfb() {
  local dir
  dir=$(mktemp -d)
  exec 9>"$dir/display"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp "$@" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$dir/display")"
  rm -rf "$dir"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
