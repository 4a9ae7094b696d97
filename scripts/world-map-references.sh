#!/usr/bin/env bash
# Rewrites the world map's reference pictures (tests/data/ui/world_view) from
# the current drawing, off screen at 1280x800: the demo world, with its
# minimap and army list too, the fixture map flat, tilted and bent (also under
# its fog), and its ground through the terrain layer's cache; both with their
# buildings standing as depth cards from the test network.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/world_view
(cd build && MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
   ./morvek_tests_map --gtest_filter='WorldReference.*:DepthCardsReference.*')
