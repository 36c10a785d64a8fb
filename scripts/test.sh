#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Kantel with its tests (with the address
# and undefined-behaviour sanitizers), fuzzes and runs every test, with a
# PulseAudio server on a null sink for tests that play sound without a server
# of their own (the sound and wave player tests start their own); then makes
# the Debian package and tries it.
set -euo pipefail
cd "$(dirname "$0")/.."
# KANTEL_JOBS caps the build's and the tests' parallelism (all cores else).
jobs=${KANTEL_JOBS:-$(nproc)}

scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKANTEL_SANITIZE=ON >/dev/null
cmake --build build-test -j"$jobs"

# Each parser of ours is fuzzed for a while with libFuzzer (built with
# clang) from its seeds under fuzz/seeds/; any finding fails the run.
fuzz/run.sh "${FUZZ_SECONDS:-20}"

# The sound server the tests play to, a null sink of their own, never the
# user's (the desk's start-up chime plays in hundreds of tests); stopped
# again however the tests end.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export PULSE_RUNTIME_PATH=$(mktemp -d)
export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
trap 'pulseaudio --kill 2>/dev/null || true; rm -rf "$PULSE_RUNTIME_PATH"' EXIT
pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
  --load=module-null-sink --load=module-native-protocol-unix 2>/dev/null ||
  echo "warning: the sound server did not start; the player will find none" >&2
pactl info >/dev/null 2>&1 && echo "sound server: $(pactl info | grep -m1 'Default Sink')"

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j"$jobs")

# The Debian package, from a release build without the tests, installed,
# run and removed again in a copy of this machine's root.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKANTEL_TESTS=OFF >/dev/null
cmake --build build-package -j"$jobs"
(cd build-package && cpack >/dev/null)
tests/e2e/package_e2e.sh build-package/kantel_*_amd64.deb
