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
# MORVEK_BUILD_DIR names another build folder, configured once with the
# extra CMake arguments in MORVEK_CMAKE_ARGS (scripts/sanitize.sh).
dir=${MORVEK_BUILD_DIR:-build}
if ! grep -qx 'MORVEK_WERROR:BOOL=ON' "$dir/CMakeCache.txt" 2>/dev/null; then
  # Warnings in our own code fail the build.
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_WERROR=ON ${MORVEK_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
