#!/usr/bin/env bash
# The build ($1) installed as a package build does, under a prefix of its
# own staged in DESTDIR: the program, its sound helper in libexec, the menu
# entry, the icon in every size of the hicolor theme, the AppStream file,
# the manual page and the documents, nothing else, each where the desktop
# looks for it and valid. The installed program runs from another folder
# through PATH, starts the sound helper installed with it, and "beta" ends
# it with status 0.
set -euo pipefail
build=$1
source "$(dirname "$0")/program.sh"
trap 'rm -rf "$tmp"' EXIT

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
app_id=$(cached KANTEL_APP_ID)
[ -n "$version" ] && [ -n "$app_id" ] || fail "no version or AppStream id in $build/CMakeCache.txt"

prefix=/opt/kantel-e2e
DESTDIR=$tmp/stage cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
root=$tmp/stage$prefix
expected="./bin/kantel
./libexec/kantel/kantel-sound
./share/applications/kantel.desktop
./share/doc/kantel/changelog.gz
./share/doc/kantel/copyright
./share/icons/hicolor/128x128/apps/kantel.png
./share/icons/hicolor/16x16/apps/kantel.png
./share/icons/hicolor/256x256/apps/kantel.png
./share/icons/hicolor/32x32/apps/kantel.png
./share/icons/hicolor/48x48/apps/kantel.png
./share/icons/hicolor/64x64/apps/kantel.png
./share/man/man1/kantel.1.gz
./share/metainfo/$app_id.metainfo.xml"
installed=$(cd "$tmp/stage" && find . -not -type d | sort)
[ "$installed" == "$(sed "s|^\./|.$prefix/|" <<<"$expected")" ] ||
  fail "installed: $installed"
[ -x "$root/bin/kantel" ] && [ -x "$root/libexec/kantel/kantel-sound" ] || fail "not executable"
for size in 16 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/kantel.png
  [ "$(identify -format '%m %wx%h' "$icon")" == "PNG ${size}x$size" ] ||
    fail "icon $icon: $(identify "$icon")"
done

desktop-file-validate "$root/share/applications/kantel.desktop" || fail "desktop entry"
grep -qx 'Exec=kantel' "$root/share/applications/kantel.desktop" || fail "Exec is not kantel"
grep -qx 'Icon=kantel' "$root/share/applications/kantel.desktop" || fail "Icon is not kantel"
grep -qx 'Terminal=false' "$root/share/applications/kantel.desktop" || fail "runs in a terminal"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || fail "AppStream file"
grep -q '<screenshot type="default">' "$root/share/metainfo/$app_id.metainfo.xml" ||
  fail "no screenshot in the AppStream file"
grep -q "<release version=\"$version\"" "$root/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream file names no release $version"
zcat "$root/share/doc/kantel/changelog.gz" | head -n1 | grep -q "^kantel ($version)" ||
  fail "the change log starts with $(zcat "$root/share/doc/kantel/changelog.gz" | head -n1)"
man --warnings -l "$root/share/man/man1/kantel.1.gz" 2>"$tmp/man.err" >/dev/null &&
  [ ! -s "$tmp/man.err" ] || fail "manual page: $(cat "$tmp/man.err")"

# From another folder, through PATH.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
export PATH=$root/bin:$PATH
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY kantel --version)" == "kantel $version" ] ||
  fail "kantel --version: $(env -u DISPLAY -u WAYLAND_DISPLAY kantel --version)"

start_xvfb
kantel &
kantel_pid=$!
trap 'kill $kantel_pid $XVFB_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null || fail "no desk"
helper=$(sound_helper_of "$kantel_pid") || fail "no sound helper started"
[ "$helper" == "$root/libexec/kantel/kantel-sound" ] || fail "the sound helper is $helper"

xdotool mousemove 772 8 click 1
expect_exit_0 beta
echo "1 passed, 0 failed"
