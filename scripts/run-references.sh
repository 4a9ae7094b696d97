#!/usr/bin/env bash
# Rewrites the scripted runs' reference pictures (tests/data/ui/runs/<run>/)
# from the current program: each run's script.run is played off screen at
# 1280x800 with a fresh HOME and no install (the variables of the run's
# "env" file, when it has one, over those), and the pictures it shoots are
# copied back beside it. A run with a "killed.run" plays that first in the
# same HOME and kills it once its session slot is written, as a run that died
# in play. Last, the runs on a generated install of the title family and the
# town.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
for dir in tests/data/ui/runs/*/; do
  run=$(basename "$dir")
  work=$(mktemp -d)
  mkdir -p "$work/home"
  extra=()
  if [ -f "$dir/env" ]; then mapfile -t extra < "$dir/env"; fi
  # The run's own arguments, one a line; "{source}" stands for the project's folder.
  args=()
  if [ -f "$dir/args" ]; then mapfile -t args < <(grep -v '^$' "$dir/args" | sed "s|^{source}|$root|"); fi
  if [ -f "$dir/killed.run" ]; then
    # Played first in the same HOME and killed once its session is on disk.
    (cd "$work" && exec env -u MORVEK_QM_DIR -u MORVEK_SIZE MORVEK_TELEMETRY=off HOME="$work/home" "${extra[@]}" SDL_VIDEODRIVER=offscreen \
       SDL_AUDIODRIVER=dummy MORVEK_RUN_SCRIPT="$root/$dir/killed.run" "$root/build/morvek" "${args[@]}") &
    pid=$!
    for _ in $(seq 600); do
      [ -n "$(find "$work/home" -name session.live -print -quit 2>/dev/null)" ] && break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  (cd "$work" && env -u MORVEK_QM_DIR -u MORVEK_SIZE MORVEK_TELEMETRY=off HOME="$work/home" "${extra[@]}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
     MORVEK_RUN_SCRIPT="$root/$dir/script.run" "$root/build/morvek" "${args[@]}") || true
  shopt -s nullglob
  shots=("$work"/*.png)
  if [ ${#shots[@]} -eq 0 ]; then echo "$run: no pictures (see $work/home/Documents/Morvek/morvek.log)" >&2; exit 1; fi
  for png in "${shots[@]}"; do cp "$png" "$dir"; echo "$run: $(basename "$png")"; done
  rm -rf "$work"
done
# The holiday switch's run needs a generated install and a hub folder, the
# town's run a generated map and the phone titles an install and an ads
# folder, and the Russian title its caption picture, the muster and the
# phone's long card their generated installs, which their tests make: they
# rewrite their own pictures (tests/data/ui/install_runs/holiday, .../town,
# .../title_phone, .../title_sideways, .../title_ru, .../muster, .../picker_drag,
# .../studio_screen, whose second start reads what the first one kept, and
# .../hall, whose install has the paper and a font, and .../studio_thumbs,
# whose install has the Palette's art, and .../cursor, whose has the cursor).
(cd build && MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
   ./morvek_tests_entry --gtest_filter='ScriptedRun.TheHolidaySwitch*:ScriptedRun.TheHeroWalksIntoAGeneratedTown*:ScriptedRun.OnAnUprightPhoneTheTitles*:ScriptedRun.OnAPhoneHeldSideways*:ScriptedRun.TheTitleInRussian*:ScriptedRun.TheStudioOnTheExample*:ScriptedRun.TheArmySheetOnAGenerated*:ScriptedRun.OnAnUprightPhoneTheScenarioCard*:ScriptedRun.TheHallsList*:ScriptedRun.TheStudiosPaletteShows*:ScriptedRun.ThePointerIsTheInstallsCursorPicture*')
