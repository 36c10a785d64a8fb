#!/usr/bin/env bash
# Builds the benchmarks (optimised, no sanitizers) and runs them all, the
# process ones on an Xvfb screen. Numbers only: nothing here passes or fails.
# A name pattern as the first argument runs only the matching programs.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern=${1:-.}

# KANTEL_JOBS caps the build's parallelism (all cores else).
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"${KANTEL_JOBS:-$(nproc)}"

source scripts/xvfb.sh
# Without -noreset the server resets whenever its last client leaves, and a
# benchmark that connects just after the one before it left finds no display.
start_xvfb -noreset
export KANTEL=build-bench/kantel

for bench in $(find build-bench/bench -type f -executable -name '*_bench' | sort); do
  [[ "$bench" =~ $pattern ]] || continue
  echo "== $bench"
  # One that fails says so, and the others still run.
  "$bench" 2>/dev/null || echo "$bench ended with status $?"
done
