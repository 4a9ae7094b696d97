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
# The project's own builds: warnings in our code fail the build, the
# developer services are on (the scripted runs and the tests reach the
# local stand-in, tools/standin, through them), and the project's account
# names hosts under ".localhost", which only the stand-in answers. A
# packager's configure leaves all three out (README: Services).
project="account=morvek own=own.morvek.localhost site=code.morvek.localhost api=api.code.morvek.localhost"
project+=" pages=pages.morvek.localhost assets=assets.code.morvek.localhost objects=objects.code.morvek.localhost"
cache="$dir/CMakeCache.txt"
if ! grep -qx 'MORVEK_WERROR:BOOL=ON' "$cache" 2>/dev/null || ! grep -qx 'MORVEK_DEV_NET:BOOL=ON' "$cache" ||
   ! grep -qxF "MORVEK_PROJECT:STRING=$project" "$cache"; then
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_WERROR=ON -DMORVEK_DEV_NET=ON \
    "-DMORVEK_PROJECT=$project" ${MORVEK_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
