#!/usr/bin/env bash
# Opens and saves every file under /usr/share/doc and
# /usr/share/common-licenses (or the folders given) through the editor's own
# reading and writing, and prints how many come back byte for byte, how many
# differ only in their line ends, and the rest by name. Not a test: its
# files differ from machine to machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target roundtrip_texts >/dev/null
if (($#)); then
  build-bench/bench/editor/roundtrip_texts "$@"
else
  build-bench/bench/editor/roundtrip_texts /usr/share/doc /usr/share/common-licenses
fi
