#!/usr/bin/env bash
# House rules that a compiler does not check:
#  - only src/ui/shell and src/entry include SDL or GL headers;
#  - nlohmann/json.hpp stays out of headers outside src/record;
#  - stand-ins are marked one way, and listed with their owners.
set -uo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
fail=0

bad=$(grep -rlE '#\s*include\s*[<"](SDL2?/|SDL\.h|GLES|EGL/|GL/|KHR/)' src tests bench fuzz 2>/dev/null \
  | grep -vE '^(src|tests)/ui/shell/|^src/entry/|^bench/shell' || true)
if [ -n "$bad" ]; then echo "SDL or GL included outside the shell:"; echo "$bad"; fail=1; fi

bad=$(grep -rlE '#\s*include\s*[<"]nlohmann/json' src --include='*.hpp' 2>/dev/null | grep -v '^src/record/' || true)
if [ -n "$bad" ]; then echo "nlohmann/json.hpp in a header outside src/record:"; echo "$bad"; fail=1; fi

# Stand-ins: each is marked by one line, either the file's first line or the
# line just above the stand-in function or type, reading
#   // Stand-in for <owner namespace>: <what is real and what is a placeholder>.
# The list goes to the output so the owners find theirs; any other mention of
# a stand-in in src/ fails.
stand_in='^// Stand-in for [a-z][a-z0-9_]*(::[a-z][a-z0-9_]*)*: [^ ].*\.$'
listed=$(grep -rnE "$stand_in" src 2>/dev/null | sort -t: -k1,1 -k2,2n || true)
if [ -n "$listed" ]; then
  echo "stand-ins:"
  printf '%s\n' "$listed" | sed -E 's|^([^:]*):([0-9]*):// Stand-in for ([^:]*(::[^:]*)*): .*|  \3  \1:\2|'
fi
bad=$(grep -rniE 'stand-in' src 2>/dev/null | grep -vE "^[^:]*:[0-9]*:${stand_in#^}" || true)
# A marker below line 1 stands just above code, not inside a comment block.
while IFS=: read -r file line _; do
  [ -n "$file" ] && [ "$line" -gt 1 ] || continue
  next=$(sed -n "$((line + 1))p" "$file")
  case "$next" in
    ''|'//'*) bad+=$'\n'"$file:$line: not on the first line nor just above code" ;;
  esac
done <<< "$listed"
bad=$(printf '%s' "$bad" | sed '/^$/d')
if [ -n "$bad" ]; then
  echo "stand-in marked in another form (want \"// Stand-in for <owner namespace>: <what is real>.\" on the first line or just above the stand-in):"
  echo "$bad"
  fail=1
fi

if [ $fail -eq 0 ]; then echo "layout rules hold"; fi
exit $fail
