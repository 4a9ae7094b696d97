#!/usr/bin/env bash
# Rewrites the map effects' reference pictures (tests/data/ui/world_view/effects)
# from the current drawing, off screen at 1280x800: mist in its three looks
# over the demo world's fog and the fixture map, the dusk tint with its lit
# windows, the weather, the cloud and sun shadows, and the tilted fixture
# with its baked shadows under billow mist and at night with its lights, the
# fixture under snow at dusk with its decorations, and the living map's birds,
# chimney smoke and holiday sleigh.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/world_view/effects
(cd build && MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
   ./morvek_tests_map --gtest_filter='EffectsReference.*')
