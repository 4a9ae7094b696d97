#!/usr/bin/env bash
# Formats the C++ files of src/, tests/, bench/, fuzz/ and tools/ in place
# with clang-format-14 and the root's .clang-format; with --check it only
# looks, and fails naming each file out of format (the format.tree test).
# The files .clang-format-ignore lists (generated sources, kept as their
# generators write them) are left alone: clang-format 14 does not read that
# file itself.
#   scripts/format.sh [--check] [ROOT]
set -uo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

tool=clang-format-14
if ! command -v "$tool" >/dev/null; then
  echo "format: $tool not found (scripts/deps.sh installs it)" >&2
  exit 2
fi
if [ ! -f .clang-format ]; then
  echo "format: no .clang-format in $PWD" >&2
  exit 2
fi

# One pattern a line, relative to the root; shell globs; # starts a comment.
ignored=()
if [ -f .clang-format-ignore ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    line=${line%"${line##*[![:space:]]}"}
    [ -n "$line" ] && ignored+=("$line")
  done <.clang-format-ignore
fi

files=()
while IFS= read -r -d '' f; do
  f=${f#./}
  keep=1
  for p in "${ignored[@]}"; do
    # shellcheck disable=SC2053
    if [[ $f == $p ]]; then keep=0; break; fi
  done
  ((keep)) && files+=("$f")
done < <(find src tests bench fuzz tools -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) \
  -print0 2>/dev/null | sort -z)

if ((${#files[@]} == 0)); then
  echo "format: no C++ files under $PWD" >&2
  exit 2
fi

jobs=$(nproc)
if ((check == 0)); then
  printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$jobs" "$tool" -i --style=file
  exit $?
fi

# clang-format names each line it would change; the summary names each file once.
out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$jobs" "$tool" --dry-run --Werror --style=file 2>&1)
rc=$?
bad=$(printf '%s\n' "$out" | sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  printf '%s\n' "$out" | head -n 40
  echo
  while IFS= read -r f; do echo "out of format: $f"; done <<<"$bad"
  echo "$(wc -l <<<"$bad") of ${#files[@]} files out of format: run scripts/format.sh"
  exit 1
fi
if ((rc != 0)); then
  # clang-format itself failed (a file it could not read, a bad .clang-format).
  printf '%s\n' "$out" >&2
  exit 2
fi
echo "format: ${#files[@]} files in format"
