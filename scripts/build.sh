#!/usr/bin/env bash
# Sets up a Debian 12 machine with only what Kantel needs to build and run,
# and builds it, optimised and without the tests, as build/kantel.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANTEL_TESTS=OFF >/dev/null
cmake --build build
