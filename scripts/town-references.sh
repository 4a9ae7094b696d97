#!/usr/bin/env bash
# Rewrites the town window's reference pictures (tests/data/ui/town) from the
# current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/town
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/morvek_tests_screens --gtest_filter='TownReference.*'
