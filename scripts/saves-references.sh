#!/usr/bin/env bash
# Rewrites the save screens' and import windows' pictures (tests/data/ui/saves)
# and the watch screen's (tests/data/ui/watch) from the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/saves tests/data/ui/watch
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/morvek_tests_screens --gtest_filter='SavesReference.*:WatchReference.*'
