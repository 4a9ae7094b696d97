#!/usr/bin/env bash
# Prints the lines of C++ (.cpp and .hpp files) of each module group, its
# sources under src/ and its tests under tests/, in the order CMakeLists.txt
# declares the groups (the README's layout table gives what each holds; the
# figures come from here, so they never go stale there). Then the shared test
# support and the totals; then the benchmarks, the fuzz targets and the tools.
#   scripts/lines-of-code.sh [ROOT]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# The groups of the program's own build: the libFuzzer branch (after else())
# declares none.
mapfile -t groups < <(sed '/^\s*else()/,/^\s*endif()/d' CMakeLists.txt |
  sed -n 's/^\s*morvek_group(\s*[^ ]*\s\+DIRS\s\+\([^ )]*\).*/\1/p')
if [ "${#groups[@]}" -eq 0 ]; then
  echo "lines-of-code: no module groups in CMakeLists.txt" >&2
  exit 2
fi

# Lines of the C++ files under a folder; 0 when it is not there.
lines() {
  [ -d "$1" ] || { echo 0; return; }
  find "$1" -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0 | xargs -0r cat | wc -l
}

row() { printf '%-16s %8s %8s\n' "$1" "$2" "$3"; }

row group src/ tests/
src_all=0 tests_all=0
for g in "${groups[@]}"; do
  s=$(lines "src/$g") t=$(lines "tests/$g")
  src_all=$((src_all + s)) tests_all=$((tests_all + t))
  row "$g" "$s" "$t"
done
main=$(wc -l <src/main.cpp)
src_all=$((src_all + main))
row main.cpp "$main" ""
support=$(lines tests/support)
tests_all=$((tests_all + support))
row tests/support "" "$support"
row all "$src_all" "$tests_all"
# Beside the program: its benchmarks, its fuzz targets, and the tools with
# their tests.
for d in bench fuzz; do row "$d/" "$(lines "$d")" ""; done
row tools/ "$(lines tools)" "$(lines tests/tools)"
