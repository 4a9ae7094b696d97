#!/usr/bin/env bash
# Rewrites the new-game and custom battle screens' reference pictures
# (tests/data/ui/new_game) from the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/new_game
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_ui_screens --gtest_filter='NewGameReference.*'
