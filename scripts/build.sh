#!/usr/bin/env bash
# Configures and builds; extra arguments are build targets. By default the
# developer's build in build/ (./test's, and the scripted runs'); with
# MORVEK_BUILD=play the player's build in build-play/ (./run's).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-env.sh
# MORVEK_JOBS caps the parallel compilers (several builds sharing a machine).
jobs=${MORVEK_JOBS:-$(nproc)}
kind=${MORVEK_BUILD:-dev}
case "$kind" in
  dev)
    # The developer services are on (the scripted runs and the tests reach
    # the local stand-in, tools/standin, through them), and the project's
    # account names hosts under ".localhost", which only the stand-in answers.
    net=ON
    project="account=morvek own=own.morvek.localhost site=code.morvek.localhost api=api.code.morvek.localhost"
    project+=" pages=pages.morvek.localhost assets=assets.code.morvek.localhost objects=objects.code.morvek.localhost"
    project+=" chat=chat.morvek.localhost/join store=store.morvek.localhost/morvek"
    default_dir=build
    ;;
  play)
    # What a player gets from a packager who names no account: no developer
    # services and no project hosts (README: Services). It differs from the
    # developer's build only in the services group and the generated setting
    # header, so its first build mostly hits the cache.
    net=OFF
    project=""
    default_dir=build-play
    ;;
  *)
    echo "build: MORVEK_BUILD is \"dev\" or \"play\", not \"$kind\"" >&2
    exit 2
    ;;
esac
# MORVEK_BUILD_DIR names another build folder, configured with the extra
# CMake arguments in MORVEK_CMAKE_ARGS (scripts/sanitize.sh).
dir=${MORVEK_BUILD_DIR:-$default_dir}
# Warnings in our code fail both builds.
# shellcheck disable=SC2086
configure "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_WERROR=ON "-DMORVEK_DEV_NET=$net" \
  "-DMORVEK_PROJECT=$project" ${MORVEK_CMAKE_ARGS:-}
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
