#!/usr/bin/env bash
# Sets up a Debian 12 machine with only what Kantel needs, builds it and
# runs it on this display. Its arguments go to Kantel.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
exec build/kantel "$@"
