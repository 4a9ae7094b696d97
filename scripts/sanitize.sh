#!/usr/bin/env bash
# Builds every test binary with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs them all; extra arguments go to ctest
# (for example -R qm or -L rules).
set -euo pipefail
cd "$(dirname "$0")/.."
# llvm-14 brings the symboliser, so reports name functions and lines.
scripts/deps.sh llvm-14
MORVEK_BUILD_DIR=build-sanitize MORVEK_CMAKE_ARGS=-DMORVEK_SANITIZE=ON scripts/build.sh
export SDL_VIDEODRIVER=offscreen
# Leaks count too; a report ends the test with a failure and a stack. A
# segmentation fault stays a signal: the crash test waits for exactly that.
# The window tests load Mesa's driver ahead of the runtime (cmake/tests.cmake
# says why), which the link-order check would refuse.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:handle_segv=0:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
ctest --test-dir build-sanitize -j "${MORVEK_JOBS:-$(nproc)}" --output-on-failure --timeout 1800 "$@"
