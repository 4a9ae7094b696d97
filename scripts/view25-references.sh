#!/usr/bin/env bash
# Rewrites the tilted map's reference pictures (tests/data/ui/view25) from
# the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/view25 tests/data/ui/terrain
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_kit --gtest_filter='View25Reference.*:TerrainReference.*'
