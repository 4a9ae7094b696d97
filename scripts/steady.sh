#!/usr/bin/env bash
# Hunts flaky tests under load: runs the tests that play frames (the label
# "frames": the App's tests and the scripted runs of the program) several
# rounds at twice as many parallel tests as cores, or one test as many copies
# side by side, and prints each failure with the picture it kept and the
# texts that picture drew.
#
#   scripts/steady.sh                          # 3 rounds of ctest -L frames
#   scripts/steady.sh --rounds 5 --regex RE    # 5 rounds of the tests RE selects
#   scripts/steady.sh --test NAME --times 20   # 20 copies of one test at once
#
# Options: --build DIR (default the project's build/), --rounds N (default 3; 1 with
# --test), --regex RE (ctest -R), --label RE (ctest -L, default ^frames$),
# --jobs N (default twice the cores), --out DIR (default a new folder in
# /tmp). A round's failed tests leave their whole output in
# OUT/round-N/<test>.log and their kept pictures, with the texts beside them
# (<shot>.txt), in OUT/round-N/<run>/. Each copy of --test runs in a folder
# of its own (links to the build folder's files), so the copies keep their
# pictures apart. Exits 1 when a round had a failure, 2 on a usage error.
set -euo pipefail

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit "$1"; }

build=$(cd "$(dirname "$0")/.." && pwd)/build
rounds=""
regex=""
label=""
test=""
times=""
jobs=$((2 * $(nproc)))
out=""
while (($#)); do
  case $1 in
    --build) build=${2:?}; shift 2 ;;
    --rounds) rounds=${2:?}; shift 2 ;;
    --regex) regex=${2:?}; shift 2 ;;
    --label) label=${2:?}; shift 2 ;;
    --test) test=${2:?}; shift 2 ;;
    --times) times=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    -h | --help) usage 0 ;;
    *) echo "steady: unknown option $1" >&2; usage 2 >&2 ;;
  esac
done
number() { [[ $2 =~ ^[1-9][0-9]*$ ]] || { echo "steady: $1 takes a positive number, not '$2'" >&2; exit 2; }; }
if [ -n "$test" ]; then
  number --times "${times:-}"
  [ -z "$regex$label" ] || { echo "steady: --test runs one test; --regex and --label select many" >&2; exit 2; }
  rounds=${rounds:-1}
else
  [ -z "$times" ] || { echo "steady: --times needs --test" >&2; exit 2; }
  rounds=${rounds:-3}
  [ -n "$regex" ] || label=${label:-^frames$}
fi
number --rounds "$rounds"
number --jobs "$jobs"
build=$(cd "$build" 2>/dev/null && pwd) || { echo "steady: no build folder $build" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "steady: $build holds no tests (scripts/build.sh builds them)" >&2; exit 2; }
if [ -n "$out" ]; then mkdir -p "$out"; out=$(cd "$out" && pwd); else out=$(mktemp -d /tmp/steady.XXXXXX); fi

# As ./test runs them: off screen, sound to the dummy device.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Reads test outputs, prints each failure (its messages, the pictures it
# kept) and keeps the failed outputs and pictures in the round's folder,
# with the round's counts in ROUND_DIR/counts ("passed failed skipped").
#   report junit ROUND_DIR JUNIT_XML CTEST_LOG   (a ctest round)
#   report copies ROUND_DIR NAME LOG...          (the copies of one test)
#   report command BUILD NAME                    (the test's command, NUL-separated:
#                                                 working folder, environment count,
#                                                 environment, arguments)
report() {
  python3 - "$@" <<'EOF'
import json, os, re, shutil, subprocess, sys
import xml.etree.ElementTree as ET

BLOCK_LINES = 40
KEPT = re.compile(r'the picture is kept as "([^"]+)"; the texts it drew:')
FAILURE = re.compile(r'^\S.*:\d+: Failure$')

def blocks(output):
    """The gtest failure messages of an output, each a list of lines."""
    found, cur = [], None
    for line in output.split('\n'):
        if FAILURE.match(line):
            cur = [line]
            found.append(cur)
        elif cur is not None and line.startswith('[  '):
            cur = None
        elif cur is not None:
            cur.append(line)
    for b in found:
        while b and not b[-1].strip():
            b.pop()
    return found

def show(round_dir, name, why, output, log=None):
    os.makedirs(round_dir, exist_ok=True)
    if log is None:
        log = os.path.join(round_dir, re.sub(r'[^A-Za-z0-9_.-]', '_', name) + '.log')
        with open(log, 'w') as f:
            f.write(output)
    print(f'FAILED {name}' + (f' ({why})' if why else ''))
    found = blocks(output)
    for b in found:
        for i, line in enumerate(b):
            if i == BLOCK_LINES:
                print(f'    ... {len(b) - BLOCK_LINES} more lines in {log}')
                break
            print('    ' + line)
        for k, line in enumerate(b):
            m = KEPT.search(line)
            if not m:
                continue
            kept = m.group(1)
            # <build>/failed-shots/<run>/<shot>: the next round or copy would
            # write over it, so the round keeps its own.
            parts = kept.split(os.sep)
            rel = os.path.join(*parts[-2:]) if len(parts) >= 2 else os.path.basename(kept)
            mine = os.path.join(round_dir, rel)
            os.makedirs(os.path.dirname(mine), exist_ok=True)
            texts = '\n'.join(b[k + 1:]) + '\n'
            with open(mine + '.txt', 'w') as f:
                f.write(texts)
            if os.path.exists(kept):
                shutil.copyfile(kept, mine)
                print(f'  kept picture: {mine} (texts: {mine}.txt)')
            else:
                print(f'  kept picture: {kept} is not there (texts: {mine}.txt)')
    if not found:
        # A crash or a timeout: no message, the output's end says most.
        tail = output.rstrip('\n').split('\n')[-15:]
        print('  the output ends:')
        for line in tail:
            print('    ' + line)
    print(f'  output: {log}')

def junit(round_dir, xml, console):
    # ctest's own line says why a test failed ("Failed", "***Timeout",
    # "Subprocess aborted"); the JUnit file leaves that out.
    why = {}
    with open(console, errors='replace') as f:
        for line in f:
            m = re.match(r'\s*\d+/\d+ Test +#\d+: (\S+) \.+(.*?)\s+[0-9.]+ sec$', line.rstrip('\n'))
            if m:
                why[m.group(1)] = m.group(2).strip('* ')
    counts = {'passed': 0, 'failed': 0, 'skipped': 0}
    for case in ET.parse(xml).getroot().iter('testcase'):
        status = case.get('status')
        name = case.get('name')
        if status == 'run':
            counts['passed'] += 1
        elif status in ('notrun', 'disabled'):
            counts['skipped'] += 1
        else:
            counts['failed'] += 1
            out = case.find('system-out')
            show(round_dir, name, why.get(name, status), out.text if out is not None and out.text else '')
    write_counts(round_dir, counts)

def write_counts(round_dir, counts):
    with open(os.path.join(round_dir, 'counts'), 'w') as f:
        f.write('{passed} {failed} {skipped}\n'.format(**counts))

def copies(round_dir, name, logs):
    counts = {'passed': 0, 'failed': 0, 'skipped': 0}
    for i, log in enumerate(logs, 1):
        with open(log + '.status') as f:
            status = int(f.read().strip() or 1)
        with open(log, errors='replace') as f:
            output = f.read()
        if status == 0 and '[  SKIPPED ]' in output:
            counts['skipped'] += 1
        elif status == 0:
            counts['passed'] += 1
        else:
            counts['failed'] += 1
            why = 'timed out' if status == 124 else f'exit {status}' if status < 128 else f'signal {status - 128}'
            show(os.path.dirname(log), f'{name} (copy {i})', why, output, log)
    write_counts(round_dir, counts)

def command(build, name):
    shown = subprocess.run(['ctest', '--test-dir', build, '--show-only=json-v1'], check=True,
                           capture_output=True, text=True).stdout
    for t in json.loads(shown)['tests']:
        if t['name'] != name:
            continue
        props = {p['name']: p['value'] for p in t.get('properties', [])}
        env = props.get('ENVIRONMENT', [])
        fields = [props.get('WORKING_DIRECTORY', build), str(len(env)), *env, *t['command']]
        sys.stdout.write(''.join(f + '\0' for f in fields))
        return
    sys.exit(f'steady: no test named {name} in {build} (ctest --test-dir {build} -N lists them)')

mode, args = sys.argv[1], sys.argv[2:]
if mode == 'junit':
    junit(*args)
elif mode == 'copies':
    copies(args[0], args[1], args[2:])
else:
    command(*args)
EOF
}

summary=()
failed=0
for ((r = 1; r <= rounds; r++)); do
  dir=$out/round-$r
  mkdir -p "$dir"
  echo "steady: round $r of $rounds"
  if [ -z "$test" ]; then
    select=()
    [ -z "$regex" ] || select+=(-R "$regex")
    [ -z "$label" ] || select+=(-L "$label")
    # The whole output of a failed test, however long (ctest keeps 300 kB).
    ctest --test-dir "$build" -j "$jobs" --timeout 600 "${select[@]}" --output-junit "$dir/junit.xml" \
      --test-output-size-failed 50000000 >"$dir/ctest.log" 2>&1 || true
    if [ ! -s "$dir/junit.xml" ] || grep -q '^No tests were found' "$dir/ctest.log"; then
      echo "steady: ctest ran no test (its output: $dir/ctest.log)" >&2
      tail -n 5 "$dir/ctest.log" >&2
      exit 2
    fi
    report junit "$dir" "$dir/junit.xml" "$dir/ctest.log"
  else
    mapfile -d '' fields < <(report command "$build" "$test")
    ((${#fields[@]} > 0)) || exit 2
    workdir=${fields[0]}
    n_env=${fields[1]}
    env=("${fields[@]:2:n_env}")
    cmd=("${fields[@]:2+n_env}")
    logs=()
    pids=()
    for ((c = 1; c <= times; c++)); do
      copy=$dir/copy-$c
      mkdir -p "$copy/work"
      # The test's working folder, seen through links: what a copy writes
      # there (failed-shots/) stays its own.
      for f in "$workdir"/* "$workdir"/.[!.]*; do
        [ -e "$f" ] || continue
        case ${f##*/} in failed-shots | Testing) continue ;; esac
        ln -s "$f" "$copy/work/${f##*/}"
      done
      log=$copy/output.log
      logs+=("$log")
      (
        cd "$copy/work"
        set +e
        env "${env[@]}" timeout 600 "${cmd[@]}" >"$log" 2>&1
        echo $? >"$log.status"
      ) &
      pids+=($!)
    done
    wait "${pids[@]}"
    report copies "$dir" "$test" "${logs[@]}"
  fi
  read -r passed nfailed skipped <"$dir/counts"
  line="round $r: $passed passed, $nfailed failed"
  ((skipped == 0)) || line+=", $skipped skipped"
  summary+=("$line")
  ((nfailed == 0)) || failed=1
done

echo "steady: outputs in $out"
printf '%s\n' "${summary[@]}"
exit "$failed"
