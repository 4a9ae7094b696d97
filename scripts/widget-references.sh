#!/usr/bin/env bash
# Rewrites the widgets' reference pictures (tests/data/ui/widgets) from the
# current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/widgets
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_kit --gtest_filter='WidgetReference.*:PlaceholderReference.*'
