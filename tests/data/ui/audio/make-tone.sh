#!/usr/bin/env bash
# Writes tone.ogg: half a second of a 440 Hz tone, mono at 22,050 Hz, the
# music track of the sound tests' fixture install (needs python3 and oggenc
# from vorbis-tools).
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 22050)))
                           for i in range(11025)))
PY
oggenc -Q -q 0 --serial 1 -o tone.ogg "$tmp/tone.wav"
