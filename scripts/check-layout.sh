#!/usr/bin/env bash
# House rules that a compiler does not check:
#  - only src/ui/shell and src/entry include SDL or GL headers;
#  - nlohmann/json.hpp stays out of headers outside src/record.
set -uo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
fail=0

bad=$(grep -rlE '#\s*include\s*[<"](SDL2?/|SDL\.h|GLES|EGL/|GL/|KHR/)' src tests bench fuzz 2>/dev/null \
  | grep -vE '^(src|tests)/ui/shell/|^src/entry/|^bench/shell' || true)
if [ -n "$bad" ]; then echo "SDL or GL included outside the shell:"; echo "$bad"; fail=1; fi

bad=$(grep -rlE '#\s*include\s*[<"]nlohmann/json' src --include='*.hpp' 2>/dev/null | grep -v '^src/record/' || true)
if [ -n "$bad" ]; then echo "nlohmann/json.hpp in a header outside src/record:"; echo "$bad"; fail=1; fi

if [ $fail -eq 0 ]; then echo "layout rules hold"; fi
exit $fail
