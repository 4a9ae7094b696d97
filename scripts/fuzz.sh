#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, then runs one:
#   scripts/fuzz.sh <name> [libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-env.sh
CC=clang CXX=clang++ configure build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_FUZZ=ON -DMORVEK_TESTS=OFF \
  -DMORVEK_WERROR=ON
cmake --build build/fuzz -j "${MORVEK_JOBS:-$(nproc)}"
if [ $# -gt 0 ]; then
  name=$1; shift
  mkdir -p build/fuzz/corpus-"$name"
  exec build/fuzz/fuzz-"$name" build/fuzz/corpus-"$name" fuzz/corpus/"$name" "$@"
fi
