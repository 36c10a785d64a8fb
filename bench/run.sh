#!/usr/bin/env bash
# Builds the benchmarks (optimised, no sanitizers) and runs them all, the
# process ones on an Xvfb screen. Numbers only: nothing here passes or fails.
# A name pattern as the first argument runs only the matching programs.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern=${1:-.}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench

source scripts/xvfb.sh
start_xvfb
export KANTEL=build-bench/kantel

for bench in $(find build-bench/bench -type f -executable -name '*_bench' | sort); do
  [[ "$bench" =~ $pattern ]] || continue
  echo "== $bench"
  "$bench" 2>/dev/null
done
