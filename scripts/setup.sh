#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine lacks to build, run and test
# Kantel. Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libxcb1-dev
  libgtest-dev googletest libbenchmark-dev
  libicu-dev
  libsndfile1-dev libpulse-dev pulseaudio pulseaudio-utils sox libsox-fmt-base
  poppler-utils
  xvfb xauth x11-utils xdotool wmctrl imagemagick openbox xclip libx11-dev libxtst-dev libxfixes-dev
  libuemf-dev
  clang libclang-rt-14-dev
  python3-pil
  fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-liberation2
  fonts-noto-core fonts-noto-cjk fonts-noto-cjk-extra fonts-cherrybomb
)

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
