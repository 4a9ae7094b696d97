#!/usr/bin/env bash
# scripts/build-env.sh's configure on a small project of its own: the first
# call configures, the same arguments again do not, and a changed argument,
# a removed one or another compiler in the environment configures afresh,
# leaving no setting of the call before.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$tmp/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(env_test NONE)
file(APPEND ${CMAKE_BINARY_DIR}/runs.txt "${LEVEL} ${EXTRA}\n")
EOF
cd "$tmp" || fail "no $tmp"
# shellcheck source=../../scripts/build-env.sh
. "$here/scripts/build-env.sh"
unset CC CXX CFLAGS CXXFLAGS LDFLAGS

runs() { cat "$tmp/out/runs.txt" 2>/dev/null; }
steps=(
  # what a call changes | CC | its arguments | the lines of runs.txt after it
  "first||-DLEVEL=O0 -DEXTRA=x|O0 x"
  "the same arguments||-DLEVEL=O0 -DEXTRA=x|O0 x"
  "a changed argument||-DLEVEL=O2 -DEXTRA=x|O0 x,O2 x"
  "an argument left out||-DLEVEL=O2|O0 x,O2 x,O2 "
  "the same again||-DLEVEL=O2|O0 x,O2 x,O2 "
  "another compiler|cc|-DLEVEL=O2|O0 x,O2 x,O2 ,O2 "
  "the same compiler|cc|-DLEVEL=O2|O0 x,O2 x,O2 ,O2 "
)
for step in "${steps[@]}"; do
  IFS='|' read -r what cc args want <<<"$step"
  read -ra words <<<"$args"
  CC=$cc configure out "${words[@]}" || fail "$what: configure failed"
  got=$(runs | paste -sd, -)
  [ "$got" = "$want" ] || fail "$what: cmake ran as \"$got\", not \"$want\""
done
echo "ok"
