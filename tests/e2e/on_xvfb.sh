#!/usr/bin/env bash
# Runs a test program on the xcb platform, on an Xvfb screen of its own
# that is stopped when the program ends.
set -euo pipefail
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb
KANTEL_TEST_PLATFORM=xcb "$@"
