#!/usr/bin/env bash
# scripts/lines-of-code.sh on a small tree of its own: each group that
# CMakeLists.txt declares gets its own lines of .cpp and .hpp under src/ and
# tests/ (a nested group's lines are not its parent's, other files do not
# count), a group of the libFuzzer branch is none, and the totals add up.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$tmp/CMakeLists.txt" <<'CMAKE'
morvek_group(morvek_core DIRS core
  LIBS Threads::Threads)
morvek_group(morvek_kit_base DIRS ui/kit/base)
if(NOT MORVEK_FUZZ)
  morvek_group(morvek_app DIRS ui/app)
else()
  morvek_group(morvek_fuzz_only DIRS fuzz_only)
endif()
CMAKE
lines() { mkdir -p "$(dirname "$1")"; for ((i = 0; i < $2; i++)); do echo "line $i"; done >"$1"; }
lines "$tmp/src/core/a.cpp" 3
lines "$tmp/src/core/deep/b.hpp" 4
lines "$tmp/src/core/notes.txt" 50
lines "$tmp/tests/core/a_test.cpp" 5
lines "$tmp/src/ui/kit/base/c.cpp" 7
lines "$tmp/src/ui/app/d.cpp" 2
lines "$tmp/tests/ui/app/d_test.cpp" 6
lines "$tmp/src/fuzz_only/e.cpp" 100
lines "$tmp/src/main.cpp" 1
lines "$tmp/tests/support/f.hpp" 8
lines "$tmp/bench/g.cpp" 9
lines "$tmp/tools/h.cpp" 10
lines "$tmp/tests/tools/h_test.cpp" 11

out=$("$here/scripts/lines-of-code.sh" "$tmp" 2>&1) || fail "the script failed: $out"
row() { awk -v n="$1" '$1 == n { $1 = ""; sub(/^ +/, ""); print }' <<<"$out"; }
[ "$(row core)" = "7 5" ] || fail "core: $(row core) in: $out"
[ "$(row ui/kit/base)" = "7 0" ] || fail "ui/kit/base: $(row ui/kit/base) in: $out"
[ "$(row ui/app)" = "2 6" ] || fail "ui/app: $(row ui/app) in: $out"
[ -z "$(row fuzz_only)" ] || fail "the fuzz build's group is listed: $out"
[ "$(row main.cpp)" = "1" ] || fail "main.cpp: $(row main.cpp) in: $out"
[ "$(row tests/support)" = "8" ] || fail "tests/support: $(row tests/support) in: $out"
[ "$(row all)" = "17 19" ] || fail "all: $(row all) in: $out"
[ "$(row bench/)" = "9" ] || fail "bench/: $(row bench/) in: $out"
[ "$(row tools/)" = "10 11" ] || fail "tools/: $(row tools/) in: $out"
# The groups in the order CMakeLists.txt declares them.
[ "$(awk 'NR > 1 && NR <= 4 { print $1 }' <<<"$out" | tr '\n' ' ')" = "core ui/kit/base ui/app " ] ||
  fail "the groups' order: $out"

: >"$tmp/CMakeLists.txt"
out=$("$here/scripts/lines-of-code.sh" "$tmp" 2>&1) && fail "a CMakeLists.txt without groups passed: $out"
echo "ok"
