#!/usr/bin/env bash
# scripts/format.sh on a small tree of its own: --check fails naming the one
# file out of format (not the formatted one, nor the one the ignore list
# names), and without --check it formats that file so the check then passes.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$here/.clang-format" "$tmp/"
mkdir -p "$tmp/src/a" "$tmp/tests/b"
printf 'int twice(int x) { return 2 * x; }\n' >"$tmp/src/a/good.cpp"
printf 'int  twice(int x){\nreturn 2*x;}\n' >"$tmp/tests/b/bad.hpp"
printf 'int  kept(int x){return x;}\n' >"$tmp/src/a/made.cpp"
printf '# written by a generator\nsrc/a/made.cpp\n' >"$tmp/.clang-format-ignore"
cp "$tmp/tests/b/bad.hpp" "$tmp/bad.before"

out=$("$here/scripts/format.sh" --check "$tmp" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "--check on a file out of format exited $rc: $out"
grep -qx 'out of format: tests/b/bad.hpp' <<<"$out" || fail "the file out of format is not named: $out"
grep -q 'good.cpp' <<<"$out" && fail "a formatted file is named: $out"
grep -q 'made.cpp' <<<"$out" && fail "an ignored file is named: $out"

"$here/scripts/format.sh" "$tmp" || fail "formatting failed"
cmp -s "$tmp/tests/b/bad.hpp" "$tmp/bad.before" && fail "the file out of format was left as it was"
[ "$(cat "$tmp/tests/b/bad.hpp")" = 'int twice(int x) { return 2 * x; }' ] || fail "formatted as: $(cat "$tmp/tests/b/bad.hpp")"
[ "$(cat "$tmp/src/a/made.cpp")" = 'int  kept(int x){return x;}' ] || fail "an ignored file was formatted"
out=$("$here/scripts/format.sh" --check "$tmp" 2>&1) || fail "--check after formatting: $out"
echo "ok"
