#!/usr/bin/env bash
# Configures and builds into build/ (shared by ./run and ./test); extra
# arguments are build targets.
set -euo pipefail
cd "$(dirname "$0")/.."
# Relative paths in the cache keys, so another clone of the project reuses
# this machine's ccache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
# MORVEK_JOBS caps the parallel compilers (several builds sharing a machine).
jobs=${MORVEK_JOBS:-$(nproc)}
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" ${1:+--target "$@"}
