#!/usr/bin/env bash
# Rewrites the depth cards' reference picture (tests/data/depth/cut.png):
# a building picture cut by the test network, drawn with its cards.
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEK_WRITE_REFERENCE=1 build/morvek_tests_formats --gtest_filter='DepthCutPicture.*'
