#!/usr/bin/env bash
# Rewrites the battle screen's reference pictures (tests/data/ui/battle_view)
# from the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/battle_view
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_screens \
  --gtest_filter='BattleDesktop.*:BattlePhone.*'
