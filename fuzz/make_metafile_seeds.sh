#!/usr/bin/env bash
# Makes metafile_fuzz's seeds, fuzz/seeds/metafile_fuzz/: every metafile
# that the metafile reader's tests write and read (libUEMF's writer), named
# by its hash. Run it with the tests built in build-test/.
set -euo pipefail
here=$(dirname "$0")
seeds=$here/seeds/metafile_fuzz
mkdir -p "$seeds"
KANTEL_METAFILE_SEEDS=$seeds ASAN_OPTIONS=detect_leaks=0 \
  "$here/../build-test/tests/platform/platform_tests" --gtest_filter='Metafile.*' >/dev/null
