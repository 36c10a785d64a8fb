#!/usr/bin/env bash
# A text that is one long line (1 and 10 MB, the files of open_bench)
# opened and typed into in Kantel's editor and in two editors a user might
# pick instead, FeatherPad and Mousepad, installed from Debian here,
# wrapping on in each. Kantel's figures come from open_bench in process
# (OpenALongLine; TypeIntoALongLine, with its CPU ms a key). Each peer opens
# the file on an Xvfb screen of its own and keys go to it with xdotool: its
# figures are the time and the CPU time of its process until it shows the
# file and is idle, then the CPU time a key costs it until it is idle again,
# typed at the line's end and at its start. Numbers only.
set -euo pipefail
cd "$(dirname "$0")/../.."
keys=${KEYS:-5}

missing=()
for p in featherpad mousepad xdotool xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target open_bench >/dev/null

source scripts/xvfb.sh
start_xvfb -noreset
texts=$(mktemp -d)
eval "$(trap -p EXIT | sed "s|' EXIT\$|; rm -rf $texts' EXIT|")"

echo "== Kantel (open_bench, in process)"
KANTEL_BENCH_TEXTS=$texts QT_QPA_PLATFORM=offscreen build-bench/bench/editor/open_bench \
  --benchmark_filter='LongLine' 2>/dev/null | grep LongLine
echo "== peers (CPU time of their process)"

# The CPU time of a process so far, in ms (its threads together).
cpu() { awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$1/stat"; }

# Waits until a process has used no CPU time for 0.3 s.
settle() {
  local last now same=0
  last=$(cpu "$1")
  while ((same < 6)); do
    sleep 0.05
    now=$(cpu "$1")
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0 last=$now; fi
  done
}

for name in one-line-1MB one-line-10MB; do
  file=$texts/$name.txt
  for peer in featherpad mousepad; do
    config=$(mktemp -d)
    # Wrapping on and no session to restore, each peer in its own folder.
    mkdir -p "$config/glib-2.0/settings"
    printf '[org/xfce/mousepad/preferences/view]\nword-wrap=true\n[org/xfce/mousepad/preferences/file]\nsession-restore=%s\n' \
      "'never'" >"$config/glib-2.0/settings/keyfile"
    args=()
    [ "$peer" = mousepad ] && args=(--disable-server)
    HOME=$config XDG_CONFIG_HOME=$config GSETTINGS_BACKEND=keyfile "$peer" "${args[@]}" "$file" \
      >/dev/null 2>&1 &
    pid=$!
    started=$(date +%s.%N)
    window=$(timeout 600 xdotool search --sync --onlyvisible --pid "$pid" | head -n1) || true
    if [ -z "$window" ]; then
      echo "$peer $name: no window within 600 s"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      rm -rf "$config"
      continue
    fi
    settle "$pid"
    echo "$peer $name: shown and idle after $(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s - 0.3}') s, $(cpu "$pid") ms CPU"
    xdotool windowfocus --sync "$window"
    title=$(xdotool getwindowname "$window")
    for where in end start; do
      if [ "$where" = end ]; then xdotool key ctrl+End; else xdotool key ctrl+Home; fi
      settle "$pid"
      before=$(cpu "$pid")
      for _ in $(seq "$keys"); do
        xdotool key a
        settle "$pid"
      done
      echo "$peer $name: a key at the line's $where: $((($(cpu "$pid") - before) / keys)) ms CPU"
    done
    # An editor that took the keys marks its title as changed.
    [ "$(xdotool getwindowname "$window")" != "$title" ] ||
      echo "$peer $name: the keys changed nothing (its title stays \"$title\")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$config"
  done
done
