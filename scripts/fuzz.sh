#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, then runs one:
#   scripts/fuzz.sh <name> [libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
# As scripts/build.sh: relative cache keys, so another clone's fuzz build
# reuses this machine's ccache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVEK_FUZZ=ON -DMORVEK_TESTS=OFF -DMORVEK_WERROR=ON >/dev/null
cmake --build build/fuzz -j "${MORVEK_JOBS:-$(nproc)}"
if [ $# -gt 0 ]; then
  name=$1; shift
  mkdir -p build/fuzz/corpus-"$name"
  exec build/fuzz/fuzz-"$name" build/fuzz/corpus-"$name" fuzz/corpus/"$name" "$@"
fi
