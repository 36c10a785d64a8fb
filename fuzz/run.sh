#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang) and runs each for SECONDS
# (20 unless given) from its committed seeds, fuzz/seeds/<target>/, in a
# fresh corpus of its own under build-fuzz/corpus/. Prints, per target, the
# inputs run, the coverage the seeds reach and the coverage at the end, and
# the findings: crashes, sanitizer reports (undefined behaviour among them),
# leaks, inputs slower than 10 s and ones that run out of memory, each kept
# in build-fuzz/findings/. Exits with 1 when any target found anything.
# KANTEL_JOBS caps how many targets run at once (all cores else).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${KANTEL_JOBS:-$(nproc)}

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$jobs"

# Set before any target runs: undefined behaviour halts it as a finding.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1

rm -rf build-fuzz/corpus build-fuzz/findings build-fuzz/logs
mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/logs

fuzz_one() {
  local name=$1 seeds=fuzz/seeds/$1
  mkdir -p "build-fuzz/corpus/$name"
  [ -d "$seeds" ] || { echo "no seeds in $seeds" >"build-fuzz/logs/$name.log"; return; }
  "build-fuzz/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$name-" "build-fuzz/corpus/$name" "$seeds" \
    >"build-fuzz/logs/$name.log" 2>&1 || true
}

targets=$(cd build-fuzz && ls -- *_fuzz)
running=0
for name in $targets; do
  fuzz_one "$name" &
  if ((++running >= jobs)); then
    wait -n
    ((running--))
  fi
done
wait

found=0
printf '%-18s %12s %10s %10s %9s\n' target executions seeds_cov final_cov findings
for name in $targets; do
  log=build-fuzz/logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  seeded=$(grep -m1 -E '(INITED|DONE) .*cov: ' "$log" | sed -E 's/.*cov: ([0-9]+).*/\1/' || true)
  final=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1 | sed -E 's/.*cov: ([0-9]+).*/\1/' || true)
  findings=$(find build-fuzz/findings -name "$name-*" | wc -l)
  # A target that stopped without its final statistics ended on a finding
  # it could not write down, or never ran.
  if [ -z "$runs" ] && [ "$findings" -eq 0 ]; then
    findings=1
  fi
  printf '%-18s %12s %10s %10s %9s\n' "$name" "${runs:--}" "${seeded:--}" "${final:--}" "$findings"
  if [ "$findings" -ne 0 ]; then
    found=1
    tail -n 40 "$log"
  fi
done
exit $found
