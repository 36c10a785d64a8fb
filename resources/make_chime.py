#!/usr/bin/python3
"""Writes Kantel's log-off chime, sounds/logoff.wav: two soft bell notes
falling a major third, 0.8 s, 16-bit mono at 44.1 kHz. Needs only Python's
standard library. Same bytes on every run."""

import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 44100
LENGTH = 0.8
# (start in seconds, frequency in Hz): E5, then C5.
NOTES = ((0.0, 659.25), (0.25, 523.25))
# A bell's partials: (multiple of the note, loudness, decay per second).
PARTIALS = ((1.0, 1.0, 5.0), (2.0, 0.35, 9.0), (3.0, 0.12, 14.0))
PEAK = 0.45


def sample(t):
    value = 0.0
    for start, freq in NOTES:
        age = t - start
        if age < 0:
            continue
        attack = min(1.0, age / 0.005)  # no click at the start of a note
        for multiple, loudness, decay in PARTIALS:
            value += attack * loudness * math.exp(-decay * age) * math.sin(
                2 * math.pi * freq * multiple * age)
    # The last 20 ms fade to silence.
    fade = min(1.0, (LENGTH - t) / 0.02)
    return value * fade


def main():
    frames = int(RATE * LENGTH)
    raw = [sample(i / RATE) for i in range(frames)]
    scale = PEAK * 32767 / max(abs(v) for v in raw)
    data = b"".join(struct.pack("<h", round(v * scale)) for v in raw)
    path = os.path.join(HERE, "sounds", "logoff.wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)
    with wave.open(path, "rb") as check:
        if (check.getnchannels(), check.getsampwidth(), check.getframerate(),
                check.getnframes()) != (1, 2, RATE, frames):
            raise SystemExit("make_chime: " + path + " did not come out as written")
    print("make_chime: " + path + " written and checked")


if __name__ == "__main__":
    main()
