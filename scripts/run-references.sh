#!/usr/bin/env bash
# Rewrites the scripted runs' reference pictures (tests/data/ui/runs/<run>/
# and tests/data/ui/install_runs/<run>/) from the current build: each run's
# own test plays it as it is compared, with what the run needs (the local
# services' stand-in, a generated install, a hub folder, the homes of two
# devices, a run killed first), and with MORVEK_WRITE_REFERENCE keeps its
# pictures beside the script. A failing run does not stop the others: at the
# end every failed run and every picture no run wrote again are listed, and
# the script fails. Build first (scripts/build.sh: morvek, morvek_tests_entry
# and the stand-in); MORVEK_JOBS runs that many at once (4).
set -uo pipefail
cd "$(dirname "$0")/.."
stamp=$(mktemp)
out=$(mktemp)
trap 'rm -f "$stamp" "$out"' EXIT
# Under CI a run that cannot open its window or find the stand-in fails
# instead of skipping, so no picture is left unwritten unsaid.
CI=1 MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  ctest --test-dir build -j "${MORVEK_JOBS:-4}" --timeout 600 --output-on-failure -R '^ScriptedRun\.' 2>&1 | tee "$out"
code=${PIPESTATUS[0]}
failed=$(sed -n '/^The following tests FAILED:/,$p' "$out" | grep -oE 'ScriptedRun\.[A-Za-z0-9_]+ \([^)]*\)' || true)
if [ "$code" -ne 0 ] && [ -z "$failed" ]; then
  tail -n 40 "$out" >&2
  failed="ctest itself (exit $code)"
fi
unwritten=$(find tests/data/ui/runs tests/data/ui/install_runs -name '*.png' ! -newer "$stamp" | sort)
if [ -n "$failed" ] || [ -n "$unwritten" ]; then
  if [ -n "$failed" ]; then
    echo >&2
    echo "Failed runs (their output is above; their pictures may be old):" >&2
    while read -r line; do echo "  $line" >&2; done <<<"$failed"
  fi
  if [ -n "$unwritten" ]; then
    echo >&2
    echo "Pictures no run wrote again:" >&2
    while read -r line; do echo "  $line" >&2; done <<<"$unwritten"
  fi
  exit 1
fi
echo "every run's pictures written again"
