#!/usr/bin/env bash
# Builds the network group's tests with ThreadSanitizer into build-tsan/ and
# runs the depth tests, whose two card workers share one model and run a
# network each; a report fails the run (scripts/tsan.supp lists what is
# left out, and why). An argument replaces the test filter.
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEK_BUILD_DIR=build-tsan MORVEK_CMAKE_ARGS=-DMORVEK_SANITIZE_THREAD=ON scripts/build.sh morvek_tests_net
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
build-tsan/morvek_tests_net --gtest_filter="${1:-Depth*:Fetch.*}"
