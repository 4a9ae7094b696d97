#!/usr/bin/env bash
# Measures what a clean build costs in CPU seconds, per module group: a fresh
# build folder without ccache, every compile and link step run under this
# script's --step mode, which records the step's user+sys CPU time and its
# peak resident memory (that of its largest process: cc1plus, ld). Wall time
# would count the other builds sharing the machine; CPU time does not. Beside
# the table: the step with the largest peak, and the most the steps running
# at one time could have held together (each counted at its own peak).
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

# One build step: run it, append "<output> <user> <sys> <peak kB> <start>
# <end>" to the step log. The times and the peak are the kernel's for the
# step's process and every process it waited for (cc1plus, as, collect2,
# ld), as wait4 gives them; bash's time has no peak. The step's own output
# stays where ninja expects it.
if [ "${1:-}" = --step ]; then
  shift
  : "${MORVEK_COST_LOG:?is set by scripts/build-cost.sh for the steps of its build}"
  exec python3 -c '
import os, sys, time
args = sys.argv[1:]
out = next((b for a, b in zip(args, args[1:]) if a == "-o"), "?")
start = time.time()
pid = os.fork()
if pid == 0:
    try:
        os.execvp(args[0], args)
    finally:
        os._exit(127)
_, status, use = os.wait4(pid, 0)
with open(os.environ["MORVEK_COST_LOG"], "a") as log:
    log.write(f"{out} {use.ru_utime:.3f} {use.ru_stime:.3f} {use.ru_maxrss} {start:.3f} {time.time():.3f}\n")
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
' "$@"
fi

# The table: each step's output names its target (CMakeFiles/<target>.dir/...
# for objects, the program itself for links), each target belongs to a group.
# A log from before the peaks were recorded has three fields a line.
table() {
  awk '
    function group(t) {
      if (t ~ /^(morvek_)?fuzz_/) return "fuzz"
      if (t ~ /^bench_/) return "bench"
      if (t == "morvek") return "entry"
      if (t == "morvek_embed_fonts") return "core"
      # The stand-in server (tools/standin) and its tests.
      if (t ~ /^morvek[-_]standin$/) return "tools"
      sub(/^morvek_(tests|test_support)_/, "", t)
      sub(/^morvek_/, "", t)
      # The toolkit groups count as one, as their tests do.
      sub(/^kit_.*/, "kit", t)
      return t
    }
    {
      out = $1; cpu = $2 + $3; rss = $4 + 0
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
      if (rss > peak[g]) peak[g] = rss
      if (rss > top) { top = rss; top_out = out }
      # The steps at one time: +peak at each start, -peak at each end.
      if (NF >= 6) { ev[++nev] = $5 " " rss; ev[++nev] = $6 " " (-rss) }
    }
    END {
      printf "%-10s %14s %14s %12s %10s %9s\n", "group", "library (TUs)", "tests (TUs)", "link (n)", "CPU s", "peak MB"
      split("core formats packages game authoring services shell kit map screens app entry fuzz bench", want, " ")
      for (i = 1; i <= 14; i++) { g = want[i]; if (g in seen) { list[++m] = g; done[g] = 1 } }
      for (i = 1; i <= groups; i++) if (!(order[i] in done)) list[++m] = order[i]
      for (i = 1; i <= m; i++) {
        g = list[i]
        printf "%-10s %8.1f (%3d) %8.1f (%3d) %6.1f (%2d) %10.1f %9.0f\n", g, lib[g], nlib[g], tests[g], ntests[g], ln[g], nlink[g], lib[g] + tests[g] + ln[g], peak[g] / 1024
      }
      printf "%-10s %49s %10.1f %9.0f\n", "all", "", total, top / 1024
      if (top == 0) { print "(this log has no peaks)"; exit }
      printf "peak step: %.0f MB, %s\n", top / 1024, top_out
      # Sorted by time, an end before a start at the same instant.
      for (i = 2; i <= nev; i++) {
        e = ev[i]; split(e, a, " ")
        for (j = i - 1; j >= 1; j--) {
          split(ev[j], b, " ")
          if (b[1] + 0 < a[1] + 0 || (b[1] + 0 == a[1] + 0 && b[2] + 0 <= a[2] + 0)) break
          ev[j + 1] = ev[j]
        }
        ev[j + 1] = e
      }
      for (i = 1; i <= nev; i++) { split(ev[i], a, " "); now += a[2]; if (now > most) most = now }
      printf "peak at once: %.0f MB (the steps running together, each at its own peak)\n", most / 1024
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
# front of the compiler.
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
