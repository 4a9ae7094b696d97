#!/usr/bin/env bash
# Plays the fixed battles under clang at -O0 and -O2 and compares them with
# the golden files the g++ build checks, so all three builds agree: the end
# positions of BattleDeterminism, the 200-step position, the battle logs in
# both languages and the search AI's play to the end. Skips (exit 77) when clang is missing (fails on CI), and unless
# MORVEK_CLANG_CHECK=1 asks for it (two extra builds of the rules and their
# tests take a while).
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
if [ "${MORVEK_CLANG_CHECK:-0}" != 1 ]; then
  echo "skipped: set MORVEK_CLANG_CHECK=1 to build with clang at -O0 and -O2 and compare"
  exit 77
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
for opt in O0 O2; do
  dir=build/clang-$opt
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-$opt" -DMORVEK_WERROR=OFF -DMORVEK_TEST_PCH=OFF >/dev/null
  cmake --build "$dir" -j "${MORVEK_JOBS:-2}" --target morvek_tests_game
  echo "clang -$opt:"
  "$dir"/morvek_tests_game \
    --gtest_filter='BattleDeterminism.*:BattlePosition.*:*BattleLog.*:MaxPlayToEnd.*'
done
