#!/usr/bin/env bash
# Makes wave_fuzz's seeds, fuzz/seeds/wave_fuzz/: 20-ms waves made by sox in
# the encodings the player takes, a six-channel one and one cut off in its
# samples. Same bytes on every run.
set -euo pipefail
seeds=$(dirname "$0")/seeds/wave_fuzz
mkdir -p "$seeds"
while read -r name options; do
  # shellcheck disable=SC2086
  sox -R -n $options "$seeds/$name.wav" synth 0.02 sine 440
done <<'LIST'
u8_mono_8000 -e unsigned-integer -b 8 -c 1 -r 8000
s16_stereo_44100 -e signed-integer -b 16 -c 2 -r 44100
s24_stereo_48000 -e signed-integer -b 24 -c 2 -r 48000
s32_mono_32000 -e signed-integer -b 32 -c 1 -r 32000
float_stereo_48000 -e floating-point -b 32 -c 2 -r 48000
double_mono_16000 -e floating-point -b 64 -c 1 -r 16000
ima_adpcm_mono_22050 -e ima-adpcm -c 1 -r 22050
ms_adpcm_stereo_11025 -e ms-adpcm -c 2 -r 11025
ulaw_mono_8000 -e u-law -c 1 -r 8000
alaw_mono_8000 -e a-law -c 1 -r 8000
gsm610_mono_8000 -e gsm-full-rate -c 1 -r 8000
s16_six_channels_44100 -e signed-integer -b 16 -c 6 -r 44100
LIST
head -c 100 "$seeds/s16_stereo_44100.wav" >"$seeds/cut_off.wav"
