#!/usr/bin/env bash
# Rewrites the army sheet's and the hero window's reference pictures
# (tests/data/ui/army_hero) from the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/army_hero
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_screens --gtest_filter='ArmyHeroReference.*'
