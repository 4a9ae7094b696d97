#!/usr/bin/env bash
# Measures what a clean build costs in CPU seconds, per module group: a fresh
# build folder without ccache (so, as on a fresh clone without it, the tests
# get precompiled headers), every compile and link step run under this
# script's --step mode, which records the step's user+sys CPU time. Wall time
# would count the other builds sharing the machine; CPU time does not.
#
#   scripts/build-cost.sh            # builds into build-cost/, prints the table
#   scripts/build-cost.sh --keep     # leaves build-cost/ in place afterwards
#   scripts/build-cost.sh --table F  # prints the table of a recorded step log
#
# The step log is kept in MORVEK_COST_STEPS (by default
# /tmp/morvek-build-cost-steps.txt) after build-cost/ is deleted.
# MORVEK_JOBS caps the parallel steps (2 by default). Archiving the static
# libraries and the custom commands (font embedding, build information) are
# not compiler or linker steps and are left out; they take well under a
# second each.
set -euo pipefail

# One build step: run it, append "<output> <user> <sys>" to the step log.
if [ "${1:-}" = --step ]; then
  shift
  : "${MORVEK_COST_LOG:?is set by scripts/build-cost.sh for the steps of its build}"
  out=""
  prev=""
  for a in "$@"; do
    if [ "$prev" = -o ]; then out=$a; fi
    prev=$a
  done
  TIMEFORMAT='%3U %3S'
  set +e
  # bash's time counts the compiler driver and every process it waited for
  # (cc1plus, as, collect2, ld); its report goes to a file, the step's own
  # output stays where ninja expects it.
  { time "$@" 2>&3; } 3>&2 2>"$MORVEK_COST_LOG.$$"
  status=$?
  printf '%s %s\n' "${out:-?}" "$(tail -n 1 "$MORVEK_COST_LOG.$$")" >>"$MORVEK_COST_LOG"
  rm -f "$MORVEK_COST_LOG.$$"
  exit "$status"
fi

# The table: each step's output names its target (CMakeFiles/<target>.dir/...
# for objects, the program itself for links), each target belongs to a group.
table() {
  awk '
    function group(t) {
      if (t ~ /^fuzz_/) return "fuzz"
      if (t ~ /^bench_/) return "bench"
      if (t == "morvek") return "entry"
      if (t == "morvek_embed_fonts") return "core"
      sub(/^morvek_(tests|test_support)_/, "", t)
      sub(/^morvek_/, "", t)
      return t
    }
    {
      out = $1; cpu = $2 + $3
      n = split(out, p, "/")
      target = p[n]
      link = 1
      for (i = 1; i <= n; i++) if (p[i] ~ /\.dir$/) { target = p[i]; sub(/\.dir$/, "", target); link = 0; break }
      g = group(target)
      if (!(g in seen)) { seen[g] = 1; order[++groups] = g }
      if (link) { ln[g] += cpu; nlink[g]++ }
      else if (target ~ /^morvek_(tests|test_support)_/) { tests[g] += cpu; ntests[g]++ }
      else { lib[g] += cpu; nlib[g]++ }
      total += cpu
    }
    END {
      printf "%-10s %14s %14s %12s %10s\n", "group", "library (TUs)", "tests (TUs)", "link (n)", "CPU s"
      split("core formats packages game authoring services shell kit map screens app entry fuzz bench", want, " ")
      for (i = 1; i <= 14; i++) { g = want[i]; if (g in seen) { list[++m] = g; done[g] = 1 } }
      for (i = 1; i <= groups; i++) if (!(order[i] in done)) list[++m] = order[i]
      for (i = 1; i <= m; i++) {
        g = list[i]
        printf "%-10s %8.1f (%3d) %8.1f (%3d) %6.1f (%2d) %10.1f\n", g, lib[g], nlib[g], tests[g], ntests[g], ln[g], nlink[g], lib[g] + tests[g] + ln[g]
      }
      printf "%-10s %49s %10.1f\n", "all", "", total
    }' "$1"
}

if [ "${1:-}" = --table ]; then
  table "$2"
  exit 0
fi

keep=0
if [ "${1:-}" = --keep ]; then keep=1; fi

cd "$(dirname "$0")/.."
root=$PWD
dir=$root/build-cost
scripts/deps.sh
rm -rf "$dir"
export MORVEK_COST_LOG=$dir/cost-steps.txt
step="$root/scripts/build-cost.sh;--step"
# CCACHE set to OFF (a found-looking value, so it is not searched for) keeps the project from putting ccache in
# front of the compiler (and turns the tests' precompiled headers on).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_WERROR=ON \
  -DCCACHE=OFF \
  "-DCMAKE_C_COMPILER_LAUNCHER=$step" "-DCMAKE_CXX_COMPILER_LAUNCHER=$step" \
  "-DCMAKE_C_LINKER_LAUNCHER=$step" "-DCMAKE_CXX_LINKER_LAUNCHER=$step" >/dev/null
: >"$MORVEK_COST_LOG"
start=$(date +%s)
cmake --build "$dir" -j "${MORVEK_JOBS:-2}"
echo "build-cost: $(wc -l <"$MORVEK_COST_LOG") steps in $(($(date +%s) - start)) s wall with ${MORVEK_JOBS:-2} jobs"
table "$MORVEK_COST_LOG"
steps=${MORVEK_COST_STEPS:-/tmp/morvek-build-cost-steps.txt}
cp "$MORVEK_COST_LOG" "$steps"
echo "build-cost: step log in $steps"
if ((keep == 0)); then
  # The folder holds a whole build with debug information: gigabytes.
  rm -rf "$dir"
fi
