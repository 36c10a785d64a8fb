#!/usr/bin/env bash
# Seeds wave_fuzz's corpus with short waves made by sox in the encodings the
# player takes, a multichannel one and a cut-off one.
set -euo pipefail
corpus=$1
mkdir -p "$corpus"
i=0
while read -r options; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  sox -n $options "$corpus/seed$i.wav" synth 0.02 sine 440
done <<'LIST'
-e unsigned-integer -b 8 -c 1 -r 8000
-e signed-integer -b 16 -c 2 -r 44100
-e signed-integer -b 24 -c 2 -r 48000
-e signed-integer -b 32 -c 1 -r 32000
-e floating-point -b 32 -c 2 -r 48000
-e floating-point -b 64 -c 1 -r 16000
-e ima-adpcm -c 1 -r 22050
-e ms-adpcm -c 2 -r 11025
-e u-law -c 1 -r 8000
-e a-law -c 1 -r 8000
-e gsm-full-rate -c 1 -r 8000
-e signed-integer -b 16 -c 6 -r 44100
LIST
head -c 100 "$corpus/seed2.wav" >"$corpus/cut.wav"
