#!/usr/bin/env bash
# Rewrites the summary page's reference picture (tests/data/ui/summary/)
# from the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/summary
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_screens --gtest_filter='SummaryReference.*'
