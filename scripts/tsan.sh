#!/usr/bin/env bash
# Builds the depth model's tests with ThreadSanitizer into build-tsan/ and
# runs them: its two card workers (the services group's, beside the model's
# download) share one model and run a network each; a report fails the run (scripts/tsan.supp lists what is
# left out, and why). An argument replaces the test filter.
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEK_BUILD_DIR=build-tsan MORVEK_CMAKE_ARGS=-DMORVEK_SANITIZE_THREAD=ON scripts/build.sh morvek_tests_formats morvek_tests_services
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
for t in formats services; do build-tsan/morvek_tests_$t --gtest_filter="${1:-Depth*:Fetch.*}"; done
