#!/usr/bin/env bash
# The Debian package ($1) as a user meets it. lintian finds no error in it
# (its warnings and notes are shown). dpkg installs it into a copy of this
# machine's root, an overlay in a mount namespace of its own, so that the
# machine itself is never touched; there the installed kantel, started
# through PATH from another folder, shows the desk under Xvfb, starts the
# sound helper installed with it, and "beta" ends it with status 0. Purged
# again, it leaves nothing behind but dpkg's own records and the caches of
# the desktop's triggers.
set -euo pipefail
deb=$(realpath "$1")

if [ -z "${KANTEL_PACKAGE_ROOT:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "FAIL: the package test mounts a copy of the root: run it as root" >&2; exit 1; }
  report=$(mktemp)
  status=0
  lintian --pedantic --display-info --fail-on error "$deb" >"$report" 2>&1 || status=$?
  grep -v '^running with root privileges' "$report" || true
  rm -f "$report"
  [ "$status" -eq 0 ] || { echo "FAIL: lintian finds errors in $deb" >&2; exit 1; }
  exec unshare --mount --propagation private env KANTEL_PACKAGE_ROOT=1 bash "$0" "$deb"
fi

source "$(dirname "$0")/program.sh"
start_xvfb
root=$tmp/root
kantel_pid=""
# Whatever the program left running in the copy ends with it, and the copy
# with the test.
trap 'kill $kantel_pid $XVFB_PID 2>/dev/null || true
      for p in /proc/[0-9]*; do [[ "$(readlink "$p/root" 2>/dev/null)" == "$root" ]] && kill -9 "${p#/proc/}" 2>/dev/null; done
      umount -l "$tmp" 2>/dev/null; rmdir "$tmp"' EXIT
mount -t tmpfs tmpfs "$tmp"
mkdir "$tmp/upper" "$tmp/work" "$root"
mount -t overlay overlay -o lowerdir=/,upperdir="$tmp/upper",workdir="$tmp/work" "$root"
for fs in proc sys dev; do mount --rbind "/$fs" "$root/$fs"; done
in_root() { chroot "$root" "$@"; }

! in_root dpkg-query -W kantel >/dev/null 2>&1 || fail "kantel is installed on this machine already"
cp "$deb" "$root/tmp/kantel.deb"
in_root dpkg -i /tmp/kantel.deb >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
rm "$root/tmp/kantel.deb"
version=$(dpkg-deb -f "$deb" Version)
[ "$(in_root kantel --version)" == "kantel $version" ] || fail "kantel --version: $(in_root kantel --version)"

chroot "$root" /bin/sh -c 'cd /tmp && exec kantel' 2>"$tmp/err" &
kantel_pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null || fail "no desk: $(cat "$tmp/err")"
helper=$(sound_helper_of "$kantel_pid") || fail "no sound helper started"
[ "$helper" == "$root/usr/libexec/kantel/kantel-sound" ] || fail "the sound helper is $helper"
xdotool mousemove 772 8 click 1
expect_exit_0 beta
# The helper ends once the program has gone and its sounds have played.
for _ in $(seq 200); do kill -0 "${helper_pid:=$(pgrep -x kantel-sound -n)}" 2>/dev/null || break; sleep 0.05; done

in_root dpkg --purge kantel >"$tmp/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$tmp/dpkg.log")"
! in_root dpkg-query -W kantel >/dev/null 2>&1 || fail "kantel is still known to dpkg"

# What the overlay kept: folders that were there before, files as they
# were, and besides only dpkg's records, logs and the caches that triggers
# remake.
left=$(cd "$tmp/upper" && find . -mindepth 1 | sort | while read -r path; do
  if [ -d "$tmp/upper/$path" ] && [ ! -L "$tmp/upper/$path" ]; then
    [ -d "/$path" ] || echo "$path"
  elif [ -f "$tmp/upper/$path" ] && cmp -s "$tmp/upper/$path" "/$path"; then
    :
  else
    case $path in
      ./var/lib/dpkg/* | ./var/log/* | ./var/cache/* | ./etc/ld.so.cache) ;;
      ./usr/share/icons/hicolor/icon-theme.cache | ./usr/share/applications/mimeinfo.cache) ;;
      *) echo "$path" ;;
    esac
  fi
done)
[ -z "$left" ] || fail "left behind: $left"
echo "1 passed, 0 failed"
