#!/usr/bin/env bash
# Rewrites the scripted runs' reference pictures (tests/data/ui/runs/<run>/)
# from the current program: each run's script.run is played off screen at
# 1280x800 with a fresh HOME and no install (and the variables of the run's
# "env" file, when it has one), and the pictures it shoots are copied back
# beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
for dir in tests/data/ui/runs/*/; do
  run=$(basename "$dir")
  work=$(mktemp -d)
  mkdir -p "$work/home"
  extra=()
  if [ -f "$dir/env" ]; then mapfile -t extra < "$dir/env"; fi
  (cd "$work" && env -u MORVEK_QM_DIR -u MORVEK_SIZE "${extra[@]}" HOME="$work/home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
     MORVEK_RUN_SCRIPT="$root/$dir/script.run" "$root/build/morvek") || true
  shopt -s nullglob
  shots=("$work"/*.png)
  if [ ${#shots[@]} -eq 0 ]; then echo "$run: no pictures (see $work/home/Documents/Morvek/morvek.log)" >&2; exit 1; fi
  for png in "${shots[@]}"; do cp "$png" "$dir"; echo "$run: $(basename "$png")"; done
  rm -rf "$work"
done
