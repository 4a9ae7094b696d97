#!/usr/bin/env bash
# Rewrites the new-game and custom battle screens' reference pictures from
# the current program, off screen: the screens drawn with synthetic art
# (tests/data/ui/new_game) and the scripted run on a generated install
# (tests/data/ui/install_runs), on a desktop and an upright phone.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/new_game
export MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen
build/morvek_tests_screens --gtest_filter='NewGameReference.*'
(cd build && ./morvek_tests_entry --gtest_filter='ScriptedRun.NewGameOnA*')
