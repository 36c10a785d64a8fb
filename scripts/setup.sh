#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for Kantel. Safe to run
# again: packages already present are left alone.
#
#   scripts/setup.sh            everything: build, run, screen and test
#   scripts/setup.sh run        only what Kantel needs to build and run
#   scripts/setup.sh run screen that, and a virtual screen to see it on
set -euo pipefail

# To build, package and run Kantel: the compiler and CMake (and file, which
# CPack looks at the program with), Qt with its Wayland platform, the sound
# libraries, ICU for the text files' character sets and the fonts that stand
# in for the ones the windows name.
run_packages=(
  build-essential cmake ninja-build pkg-config file
  qt6-base-dev qt6-wayland libgl-dev libxcb1-dev
  libsndfile1-dev libpulse-dev
  libicu-dev
  fontconfig fonts-dejavu-core fonts-liberation fonts-liberation2
  fonts-noto-cjk fonts-noto-cjk-extra fonts-cherrybomb
)

# To see Kantel without a display: a virtual X screen, a VNC server that
# shows it, and what the screenshot script drives and shoots it with.
screen_packages=(
  xvfb xauth x11vnc xdotool x11-utils imagemagick openbox
)

# To test it: the test and benchmark libraries, a sound server, PDF, X, socket and
# picture tools, the window managers and the Wayland compositor the windows
# are tried under, the metafile writer, clang for fuzzing, the picture
# scripts' Python, the checkers of the installation and the package, and a
# load to run the tests beside (stress-ng), which must not change a result.
test_packages=(
  libgtest-dev googletest libbenchmark-dev
  pulseaudio pulseaudio-utils sox libsox-fmt-base
  poppler-utils
  wmctrl xclip libx11-dev libxtst-dev libxfixes-dev libxres-dev iproute2
  weston xwayland xfwm4 dbus
  libuemf-dev
  clang libclang-rt-14-dev
  python3-pil fonts-dejavu-extra fonts-noto-core
  desktop-file-utils appstream lintian man-db
  stress-ng
)

groups=("$@")
((${#groups[@]})) || groups=(run screen test)
packages=()
for group in "${groups[@]}"; do
  case $group in
    run) packages+=("${run_packages[@]}") ;;
    screen) packages+=("${screen_packages[@]}") ;;
    test) packages+=("${run_packages[@]}" "${screen_packages[@]}" "${test_packages[@]}") ;;
    *) echo "setup.sh: no such group: $group (run, screen or test)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
