#!/usr/bin/env bash
# Plays the fixed battles under clang at -O0 and -O2 and compares them with
# the golden files the g++ build checks, so all three builds agree: the end
# positions of BattleDeterminism, the 200-step position, the battle logs in
# both languages and the search AI's play to the end.
#
#   scripts/clang-determinism.sh --build [DIR]   # builds DIR/clang-O0 and DIR/clang-O2 (DIR: build)
#   scripts/clang-determinism.sh [DIR]           # runs them: the test determinism.clang
#
# ./test builds them after the g++ build, where ninja's progress shows; the
# clang builds hold only morvek_tests_determinism (those tests and the rule
# groups they link). Running fails when they are missing, and brings them up
# to date first.
# Skips (exit 77) when clang is missing, except on CI, where that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=0
if [ "${1:-}" = --build ]; then
  build=1
  shift
fi
if ! command -v clang++ >/dev/null 2>&1; then
  # scripts/deps.sh installs it: on CI its absence is a fault, not a skip.
  if [ -n "${CI:-}" ]; then
    echo "clang++ is not installed (scripts/deps.sh installs it)"
    exit 1
  fi
  echo "skipped: clang++ is not installed"
  ((build)) && exit 0
  exit 77
fi
# Each build folder gets its own clang builds, so two test runs do not share
# them.
out=${1:-build}
target=morvek_tests_determinism
# The fixed battles' tests, each with the level it is compared at or none
# for both; cmake/tests.cmake builds the test binary from the files the list
# names.
list=tests/game/rules/battle/determinism.txt
. scripts/build-env.sh
failed=""
for opt in O0 O2; do
  dir=$out/clang-$opt
  if ((build)); then
    # Batches of up to 64 files: the rule groups build so at -O0, where
    # parsing is most of the work, in half the CPU of batches of 8.
    CC=clang CXX=clang++ configure "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-$opt" \
      -DMORVEK_WERROR=OFF -DMORVEK_UNITY_SIZE=64
    echo "clang-determinism: building $dir ($target, clang -$opt)"
    cmake --build "$dir" -j "${MORVEK_JOBS:-$(nproc)}" --target "$target"
    continue
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "clang-determinism: no build in $dir: scripts/clang-determinism.sh --build $out (./test runs it)"
    exit 1
  fi
  # Up to date after ./test's build step, so this takes a second; run alone
  # after a change, it builds here, unseen until the test ends.
  log=$(cmake --build "$dir" -j "${MORVEK_JOBS:-2}" --target "$target" 2>&1) || { echo "$log"; exit 1; }
  if grep -q "Building CXX" <<<"$log"; then
    echo "clang-determinism: $dir was out of date (scripts/clang-determinism.sh --build shows the build's progress)"
  fi
  echo "clang -$opt:"
  filter=""
  while read -r file pattern only; do
    case "$file" in "" | "#"*) continue ;; esac
    if [ -z "$pattern" ]; then
      echo "clang-determinism: $file has no test pattern ($list)"
      exit 1
    fi
    case "$only" in "" | "$opt") ;; O0 | O2) continue ;; *)
      echo "clang-determinism: \"$only\" is not a level, O0 or O2 ($list: $pattern)"
      exit 1
      ;;
    esac
    # A pattern that no longer names a test would pass unseen.
    if ! "$dir/$target" --gtest_list_tests --gtest_filter="$pattern" </dev/null | grep -q '^  '; then
      echo "clang-determinism: no test matches $pattern ($list)"
      exit 1
    fi
    filter+="${filter:+:}$pattern"
  done <"$list"
  "$dir/$target" --gtest_filter="$filter" || failed+=" -$opt"
done
if [ -n "$failed" ]; then
  echo "clang-determinism: the clang build at$failed plays otherwise than the goldens the g++ build checks"
  exit 1
fi
