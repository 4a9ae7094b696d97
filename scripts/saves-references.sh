#!/usr/bin/env bash
# Rewrites the save screens' window pictures (tests/data/ui/saves) from the
# current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/saves
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/morvek_tests_ui_screens --gtest_filter='SavesReference.*'
