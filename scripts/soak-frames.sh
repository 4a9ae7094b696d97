#!/usr/bin/env bash
# Runs the program off screen for FRAMES frames (default 20000; at the
# 60-a-second pace that is about five and a half minutes) and reports its
# resident memory after 1,000 frames and at the last frame it measured
# (about a second before the end), to show that a long run does not grow. Usage: scripts/soak-frames.sh [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-20000}
exe=${MORVEK_EXE:-build/morvek}
[ -x "$exe" ] || { echo "soak: build the program first (scripts/build.sh morvek)"; exit 2; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home" SDL_VIDEODRIVER=offscreen MORVEK_QUIT_AFTER="$frames"
"$exe" >/dev/null 2>&1 &
pid=$!
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
# The pace is 60 frames a second: frame N is shown about N/60 s in.
start=$(date +%s.%N)
early=""
peak=0
last=""
last_shown=0
while kill -0 "$pid" 2>/dev/null; do
  now=$(date +%s.%N)
  shown=$(awk -v a="$start" -v b="$now" 'BEGIN {printf "%d", (b - a) * 60}')
  [ "$shown" -gt "$frames" ] && shown=$frames
  r=$(rss)
  # An ending process (a zombie has no VmRSS) is no measurement.
  if [ -n "$r" ] && [ "$r" -gt 0 ]; then
    [ "$r" -gt "$peak" ] && peak=$r
    if [ -z "$early" ] && [ "$shown" -ge 1000 ]; then early=$r; echo "soak: about 1000 frames: ${r} kB resident"; fi
    last=$r
    last_shown=$shown
  fi
  sleep 1
done
wait "$pid" || true
if [ -z "$last" ]; then
  echo "soak: the program ended before its memory could be measured"
  exit 1
fi
echo "soak: last measured at about ${last_shown} of ${frames} frames: ${last} kB resident, peak ${peak} kB"
