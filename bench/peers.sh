#!/usr/bin/env bash
# Kantel beside the programs a user might pick instead, Debian's feh,
# gpicview, qimgv, kolourpaint, mtpaint, featherpad and mousepad, on the same
# files and the same screen: an Xvfb of 1024 x 768 under openbox, with a
# session bus. The clock runs from the Return in each program's own open
# dialog to the first pixels of the file's content on the screen (feh, which
# has no dialog, from its start with the file named), read from the screen
# every few milliseconds; peak memory is the process's VmHWM once the
# content is shown. Each program starts afresh, with a home and
# configuration of its own, for each figure; PEERS_RUNS (3) runs of
# everything, printed as a table of the lowest and highest figure of each.
# Installs the programs it lacks with apt-get. Numbers, not tests.
#
#   bench/peers.sh            everything
#   bench/peers.sh picture    only the rows whose name holds the word
#
# Files: a 16000 x 16000 and a 2000 x 2000 24-bit bitmap of one colour,
# texts of 1 MB and 100 MB in CR LF lines that begin with 40 lines of full
# blocks, which show as dark bars. "Shown" is at least 10 000 pixels of the
# colour, or 8 rows of the program's window with a dark run of 100 pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
only=${1:-}
runs=${PEERS_RUNS:-3}
limit=${PEERS_LIMIT:-90} # seconds; past that a figure is "-"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
need=()
for pair in feh:feh gpicview:gpicview qimgv:qimgv kolourpaint:kolourpaint mtpaint:mtpaint \
  featherpad:featherpad mousepad:mousepad xdotool:xdotool openbox:openbox \
  dbus-daemon:dbus-daemon Xvfb:xvfb xwininfo:x11-utils import:imagemagick cc:gcc; do
  command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
[ -e /usr/include/X11/extensions/XTest.h ] || need+=(libxtst-dev)
[ -e /usr/include/X11/Xlib.h ] || need+=(libx11-dev)
if [ ${#need[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"${KANTEL_JOBS:-$(nproc)}" --target kantel kantel-sound >/dev/null
kantel=$PWD/build-bench/kantel

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 -- "-$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The clock: watches the screen with XGetImage, presses Return with XTest.
cat >"$work/firstpixels.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct test { int dark; unsigned colour; long count; int width, rows; };

static int parseTest(char** argv, struct test* t)
{
    t->dark = strcmp(argv[0], "dark") == 0;
    if (t->dark) {
        t->width = atoi(argv[1]);
        t->rows = atoi(argv[2]);
    } else {
        t->colour = (unsigned)strtoul(argv[1], NULL, 16);
        t->count = atol(argv[2]);
    }
    return 3;
}

static int holds(Display* d, int x, int y, int w, int h, const struct test* t)
{
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)w, (unsigned)h, AllPlanes,
                              ZPixmap);
    if (!image)
        return 0;
    long found = 0;
    int rows = 0;
    const int r0 = t->colour >> 16 & 255, g0 = t->colour >> 8 & 255, b0 = t->colour & 255;
    for (int j = 0; j < h; ++j) {
        int run = 0, best = 0;
        const unsigned* line = (const unsigned*)(image->data + (long)j * image->bytes_per_line);
        for (int i = 0; i < w; ++i) {
            const unsigned long p = image->bits_per_pixel == 32 ? line[i] : XGetPixel(image, i, j);
            const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
            if (t->dark) {
                run = r < 60 && g < 60 && b < 60 ? run + 1 : 0;
                best = run > best ? run : best;
            } else {
                found += abs(r - r0) <= 3 && abs(g - g0) <= 3 && abs(b - b0) <= 3;
            }
        }
        rows += best >= t->width;
    }
    XDestroyImage(image);
    return t->dark ? rows >= t->rows : found >= t->count;
}

static void start(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // Not the pipe the script reads the figure from: it would wait for
        // the program's end.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv);
        _exit(127);
    }
    fprintf(stderr, "%d\n", (int)pid);
}

int main(int argc, char** argv)
{
    if (strcmp(argv[1], "bmp") == 0 || strcmp(argv[1], "text") == 0) {
        FILE* f = fopen(argv[2], "wb");
        if (!f)
            return 1;
        if (argv[1][0] == 'b') {
            const int side = atoi(argv[3]);
            const unsigned colour = (unsigned)strtoul(argv[4], NULL, 16);
            const long row = ((long)side * 3 + 3) / 4 * 4;
            unsigned char h[54] = {'B', 'M'};
            const unsigned size = (unsigned)(54 + row * side), at = 54, header = 40;
            memcpy(h + 2, &size, 4);
            memcpy(h + 10, &at, 4);
            memcpy(h + 14, &header, 4);
            memcpy(h + 18, &side, 4);
            memcpy(h + 22, &side, 4);
            h[26] = 1;
            h[28] = 24;
            fwrite(h, 1, 54, f);
            unsigned char* line = calloc(1, (size_t)row);
            for (int i = 0; i < side; ++i) {
                line[i * 3] = colour & 255;
                line[i * 3 + 1] = colour >> 8 & 255;
                line[i * 3 + 2] = colour >> 16 & 255;
            }
            for (int j = 0; j < side; ++j)
                fwrite(line, 1, (size_t)row, f);
        } else {
            long written = 0;
            for (int i = 0; i < 40; ++i, written += 60 * 3 + 2)
                fprintf(f, "%s\r\n", "████████████████████████████████████████████████████████████");
            for (long n = 0; written < atol(argv[3]); ++n)
                written += fprintf(f, "%08ld the quick brown fox jumps over the lazy dog\r\n", n);
        }
        return fclose(f) != 0;
    }
    signal(SIGCHLD, SIG_IGN);
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 2;
    if (strcmp(argv[1], "map") == 0) {
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        XSync(d, False);
        const double from = now();
        start(argv + 3);
        for (XEvent e;; ) {
            XNextEvent(d, &e);
            if (e.type == MapNotify) {
                printf("%.3f\n", now() - from);
                return 0;
            }
        }
    }
    const int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    struct test t;
    const int used = parseTest(argv + 6, &t);
    if (strcmp(argv[1], "holds") == 0)
        return holds(d, x, y, w, h, &t) ? 0 : 1;
    double from = now();
    if (strcmp(argv[1], "return") == 0) {
        const KeyCode key = XKeysymToKeycode(d, XK_Return);
        XTestFakeKeyEvent(d, key, True, 0);
        XTestFakeKeyEvent(d, key, False, 0);
        XFlush(d);
        from = now();
    } else {
        start(argv + 6 + used + 1);
    }
    const double limit = atof(getenv("PEERS_LIMIT") ? getenv("PEERS_LIMIT") : "90");
    while (now() - from < limit) {
        if (holds(d, x, y, w, h, &t)) {
            printf("%.3f\n", now() - from);
            return 0;
        }
        usleep(2000);
    }
    printf("-\n");
    return 1;
}
EOF
cc -O2 -o "$work/firstpixels" "$work/firstpixels.c" -lX11 -lXtst
clock=$work/firstpixels

colour=1FC85A
"$clock" bmp "$work/huge.bmp" 16000 $colour
"$clock" bmp "$work/picture.bmp" 2000 $colour
"$clock" text "$work/1MB.txt" 1000000
"$clock" text "$work/100MB.txt" 100000000

source scripts/xvfb.sh
start_xvfb -noreset
# The server's own trap gives way to the one that stops everything.
pids+=("$XVFB_PID")
trap cleanup EXIT
{
  read -r DBUS_SESSION_BUS_ADDRESS
  read -r bus_pid
} < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
pids+=("$bus_pid")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
export PEERS_LIMIT=$limit

# ---------------------------------------------------------------- driving

pid=""
# Starts a program with a home of its own; pid is its process.
launch() {
  local home=$work/home/$1.$RANDOM
  shift
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config setsid "$@" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
}
stop() {
  kill -9 -- "-$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.5
}
# A window of the process once it has more than the count of them, within
# the tenths of a second (300).
window_after() {
  local count=$1
  for _ in $(seq "${2:-300}"); do
    local ids
    ids=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u || true)
    if [ "$(echo -n "$ids" | grep -c .)" -gt "$count" ]; then
      echo "$ids" | tail -n1
      return 0
    fi
    sleep 0.1
  done
  return 1
}
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u | grep -c . || true; }
# No figure: "- -", and the screen as it was in PEERS_SHOTS when that is set.
failed() {
  result="- -"
  [ -z "${PEERS_SHOTS:-}" ] || import -window root "$PEERS_SHOTS/$(date +%H%M%S)-${FUNCNAME[2]}-${1// /_}.png" || true
}
# A window's place on the screen (xdotool's is off by the frame under openbox).
region() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
peak() { awk '/VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status"; }
# Opens the program's dialog with the keys ("click X Y" clicks there in the
# window), types the path (with the typing function, if one is named),
# then times the Return to the test in the window's region ("window") or
# the screen's; the result is "seconds MiB". The program's window is its
# only one, or the one of that name.
through_dialog() {
  local keys=$1 path=$2 test=$3 where=${4:-} name=${5:-} typing=${6:-}
  local main
  if [ -n "$name" ]; then
    main=$(timeout 20 xdotool search --sync --onlyvisible --name "$name" | head -n1)
  else
    main=$(window_after 0)
  fi
  [ -n "$main" ] || { failed "no window"; return; }
  sleep 3
  [ -n "$where" ] || where="0 0 1024 768"
  [ "$where" != window ] || where=$(region "$main")
  local before dialog=""
  before=$(windows)
  # A program that is still starting may miss the keys: they go again.
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    if [ "${keys%% *}" == click ]; then
      xdotool mousemove --window "$main" ${keys#click } click 1
    else
      xdotool key --clearmodifiers $keys
    fi
    dialog=$(window_after "$before" 100) && break
  done
  [ -n "$dialog" ] || { failed "no dialog"; return; }
  sleep 1.5
  if [ -n "$typing" ]; then
    "$typing" "$dialog" "$path"
  else
    xdotool type --delay 10 "$path"
  fi
  sleep 1.5
  # shellcheck disable=SC2086
  if "$clock" holds $where $test; then
    failed "shown before the Return"
    return
  fi
  local seconds
  # shellcheck disable=SC2086
  seconds=$("$clock" return $where $test || true)
  if [ "$seconds" == - ]; then
    failed "not shown"
    return
  fi
  sleep 1
  result="$seconds $(peak)"
}
kantel_tool() { # the desk's call button, Tools, then the tool at that point
  launch kantel "$kantel"
  timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
  sleep 1
  for point in "752 40" "672 44" "$1"; do
    xdotool mousemove $point click 1
    sleep 0.5
  done
}
picture_test="colour $colour 10000"
text_test="dark 100 8"

# One figure in result, "seconds MiB", from a program given as a function.
viewer_kantel() { kantel_tool "672 236"; through_dialog ctrl+n "$1" "$picture_test" "" '^Viewer$'; }
viewer_gpicview() {
  launch gpicview gpicview
  through_dialog ctrl+o "$1" "$picture_test" "" "" gtk_typing
}
viewer_qimgv() { launch qimgv qimgv; through_dialog ctrl+o "$1" "$picture_test"; }
viewer_feh() {
  local seconds
  # shellcheck disable=SC2086
  seconds=$("$clock" launch 0 0 1024 768 $picture_test -- feh "$1" 2>"$work/feh.pid" || true)
  pid=$(head -n1 "$work/feh.pid")
  pids+=("$pid")
  sleep 1
  result="$seconds $(peak)"
}
paint_kantel() { kantel_tool "672 92"; through_dialog "alt+f o" "$1" "$picture_test" "" '^Paint tool$'; }
paint_kolourpaint() { launch kolourpaint kolourpaint; through_dialog ctrl+o "$1" "$picture_test"; }
# GTK's file chooser takes a path in its location box, which Ctrl+L opens;
# a "/" typed into its list opens the box too, but may lose the next key.
gtk_typing() {
  xdotool key ctrl+l
  sleep 0.5
  xdotool type --delay 10 "$2"
}
# mtPaint's own file dialog takes the folder in the box at its top and the
# name in the one at its bottom.
mtpaint_typing() {
  xdotool mousemove --window "$1" 265 20 click 1 key ctrl+a
  xdotool type --delay 10 "$(dirname "$2")/"
  xdotool key Return
  sleep 1
  xdotool mousemove --window "$1" 265 440 click 1 key ctrl+a
  xdotool type --delay 10 "$(basename "$2")"
}
paint_mtpaint() {
  launch mtpaint mtpaint
  through_dialog ctrl+o "$1" "$picture_test" "" '^mtPaint' mtpaint_typing
}
text_kantel() { kantel_tool "672 164"; through_dialog "click 112 260" "$1" "$text_test" window '^V-Avezud$'; }
text_featherpad() { launch featherpad featherpad; through_dialog ctrl+o "$1" "$text_test" window; }
text_mousepad() {
  launch mousepad mousepad
  through_dialog ctrl+o "$1" "$text_test" window "" gtk_typing
}
start_of() {
  local seconds
  seconds=$("$clock" map -- "$@" 2>"$work/map.pid" || true)
  pid=$(head -n1 "$work/map.pid")
  pids+=("$pid")
  result="$seconds -"
}

# ---------------------------------------------------------------- the rows

# name | what is measured | file | programs; figure 1 is seconds, 2 MiB.
rows=(
  "picture|16000 x 16000 24-bit BMP to shown, s|1|$work/huge.bmp|viewer_kantel viewer_feh viewer_gpicview viewer_qimgv"
  "picture_memory|same, peak memory, MiB|2|$work/huge.bmp|viewer_kantel viewer_feh viewer_gpicview viewer_qimgv"
  "paint|2000 x 2000 picture in the paint tool, s|1|$work/picture.bmp|paint_kantel paint_kolourpaint paint_mtpaint"
  "text_1MB|1 MB text to shown, s|1|$work/1MB.txt|text_kantel text_featherpad text_mousepad"
  "text_100MB|100 MB CR LF text to shown, s|1|$work/100MB.txt|text_kantel text_featherpad text_mousepad"
  "text_100MB_memory|same, peak memory, MiB|2|$work/100MB.txt|text_kantel text_featherpad text_mousepad"
  "start|first window after the start, s|1|-|start_kantel start_gpicview start_qimgv start_kolourpaint start_mtpaint start_featherpad start_mousepad"
)
start_kantel() { start_of "$kantel"; }
start_gpicview() { start_of gpicview; }
start_qimgv() { start_of qimgv; }
start_kolourpaint() { start_of kolourpaint; }
start_mtpaint() { start_of mtpaint; }
start_featherpad() { start_of featherpad; }
start_mousepad() { start_of mousepad; }

declare -A figures # "row program" -> the figures of the runs
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for run in $(seq "$runs"); do
  declare -A done_here=()
  for row in "${rows[@]}"; do
    IFS='|' read -r name _ field file programs <<<"$row"
    [[ -z "$only" || "$name" == *"$only"* ]] || continue
    for program in $programs; do
      # A memory row takes the figure its time row measured in the same start.
      key="${name%_memory} $program"
      if [ -z "${done_here[$key]:-}" ]; then
        result="- -"
        "$program" "$file" 2>/dev/null || true
        stop
        done_here[$key]=$result
        echo "run $run: $program $(basename "$file"): $result" >&2
      fi
      read -r -a got <<<"${done_here[$key]}"
      figures["$name $program"]+="${got[$((field - 1))]:--} "
    done
  done
  unset done_here
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# The table: for each row, each program's lowest and highest figure.
span() {
  tr ' ' '\n' <<<"$1" | awk '$1 != "" && $1 != "-"' | sort -n | awk '
    NR == 1 { low = $1 } { high = $1; n++ }
    END { if (n == 0) print "-"; else if (low == high) print low; else print low "–" high }'
}
echo
echo "| Measure | Kantel | Peers |"
echo "|---|---|---|"
for row in "${rows[@]}"; do
  IFS='|' read -r name what _ _ programs <<<"$row"
  [[ -z "$only" || "$name" == *"$only"* ]] || continue
  kantel_cell=""
  peers_cell=""
  for program in $programs; do
    cell=$(span "${figures["$name $program"]:-}")
    if [[ "$program" == *_kantel ]]; then
      kantel_cell=$cell
    else
      peers_cell+="${peers_cell:+; }${program#*_} $cell"
    fi
  done
  echo "| $what | $kantel_cell | $peers_cell |"
done
