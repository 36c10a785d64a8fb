#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Kantel and runs it on this display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANTEL_TESTS=OFF >/dev/null
cmake --build build
exec build/kantel "$@"
