#!/usr/bin/env bash
# Plays the fixed battles under clang at -O0 and -O2 and compares them with
# the golden files the g++ build checks, so all three builds agree: the end
# positions of BattleDeterminism, the 200-step position, the battle logs in
# both languages and the search AI's play to the end. ./test runs it as the
# test determinism.clang.
#
#   scripts/clang-determinism.sh [DIR]   # builds into DIR/clang-O0 and DIR/clang-O2 (DIR: build)
#
# Skips (exit 77) when clang is missing, except on CI, where that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  # scripts/deps.sh installs it: on CI its absence is a fault, not a skip.
  if [ -n "${CI:-}" ]; then
    echo "clang++ is not installed (scripts/deps.sh installs it)"
    exit 1
  fi
  echo "skipped: clang++ is not installed"
  exit 77
fi
# Each ctest build folder gets its own clang builds, so two test runs do not
# share them.
out=${1:-build}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
for opt in O0 O2; do
  dir=$out/clang-$opt
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-$opt" -DMORVEK_WERROR=OFF -DMORVEK_TEST_PCH=OFF >/dev/null
  cmake --build "$dir" -j "${MORVEK_JOBS:-2}" --target morvek_tests_game
  echo "clang -$opt:"
  "$dir"/morvek_tests_game \
    --gtest_filter='BattleDeterminism.*:BattlePosition.*:*BattleLog.*:MaxPlayToEnd.*'
done
