#!/usr/bin/env bash
# Rewrites the event window's reference picture (tests/data/ui/story/) from
# the current drawing, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/data/ui/story
MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_map --gtest_filter='StoryReference.*'
