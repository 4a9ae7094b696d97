#!/usr/bin/env python3
"""Runs every libFuzzer target for a while and tables what each run did.

    scripts/fuzz-all.py [--seconds 240] [--jobs 4] [--only a,b] [--build]

Targets come from build/fuzz (scripts/fuzz.sh builds them; --build does it
here); a target under fuzz/ that the build lacks is an error, so none is
left out unseen. Each run starts from its checked-in seeds plus the corpus it grew
before (build/fuzz/corpus-<name>), keeps going after a finding until its time
is up, and leaves reproducers in build/fuzz/findings/<name>/. The table gives
target, seconds, executions, executions a second, coverage at start and end,
corpus size, peak memory and the findings.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "fuzz"

COV = re.compile(r"^#(\d+)\s+(\w+)\s+cov: (\d+)")
DONE = re.compile(r"^Done (\d+) runs")
EXECS = re.compile(r"^stat::number_of_executed_units:\s+(\d+)")
RSS = re.compile(r"^stat::peak_rss_mb:\s+(\d+)")
ARTIFACT = re.compile(r"Test unit written to (\S+)")
# Targets whose inputs must end sooner than the usual ten seconds.
TIMEOUTS = {"pack_reach": 2}


def sources():
    return sorted(p.stem for p in (ROOT / "fuzz").rglob("*.cpp")
                  if p.relative_to(ROOT / "fuzz").parts[0] not in ("driver", "corpus"))


def targets(only):
    names = sorted(p.name[len("fuzz-"):] for p in BUILD.glob("fuzz-*") if p.is_file() and os.access(p, os.X_OK))
    if not only and names:
        unbuilt = sorted(set(sources()) - set(names))
        if unbuilt:
            sys.exit("fuzz targets not in build/fuzz: " + ", ".join(unbuilt) + " (run scripts/fuzz.sh)")
    if only:
        wanted = set(only)
        missing = wanted - set(names)
        if missing:
            sys.exit("no such fuzz target: " + ", ".join(sorted(missing)))
        names = [n for n in names if n in wanted]
    return names


def run_one(name, seconds):
    corpus = BUILD / f"corpus-{name}"
    corpus.mkdir(parents=True, exist_ok=True)
    findings = BUILD / "findings" / name
    findings.mkdir(parents=True, exist_ok=True)
    seeds = ROOT / "fuzz" / "corpus" / name
    row = {"name": name, "execs": 0, "cov0": None, "cov1": None, "rss": 0, "found": []}
    start = time.monotonic()
    # libFuzzer stops at its first finding: run again on what is left of the
    # time, from the grown corpus, so one bug does not end the search.
    while True:
        left = int(seconds - (time.monotonic() - start))
        if left < 1:
            break
        cmd = [str(BUILD / f"fuzz-{name}"), str(corpus)]
        if seeds.is_dir():
            cmd.append(str(seeds))
        cmd += [f"-max_total_time={left}", "-print_final_stats=1", f"-artifact_prefix={findings}/",
                f"-timeout={TIMEOUTS.get(name, 10)}", "-rss_limit_mb=2560"]
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        repeated = False
        for line in out.stdout.splitlines():
            m = COV.match(line)
            if m:
                cov = int(m.group(3))
                if row["cov0"] is None and m.group(2) == "INITED":
                    row["cov0"] = cov
                row["cov1"] = cov if row["cov1"] is None else max(row["cov1"], cov)
            if m := EXECS.match(line):
                row["execs"] += int(m.group(1))
            if m := RSS.match(line):
                row["rss"] = max(row["rss"], int(m.group(1)))
            if m := ARTIFACT.search(line):
                if m.group(1) in row["found"]:
                    # The same input again: it fails while the corpus loads,
                    # so another run would only repeat it.
                    repeated = True
                else:
                    row["found"].append(m.group(1))
        if out.returncode == 0 or repeated:
            break
        if not row["found"]:
            # Failed without a reproducer (a build or start-up fault): say so once.
            row["found"].append(f"exit {out.returncode} without a reproducer")
            break
    row["seconds"] = time.monotonic() - start
    row["corpus"] = sum(1 for p in corpus.iterdir() if p.is_file())
    return row


HEAD = f"{'target':<24} {'s':>5} {'execs':>11} {'exec/s':>9} {'cov0':>6} {'cov1':>6} {'corpus':>7} {'MB':>6}  findings"


def line(r):
    rate = r["execs"] / r["seconds"] if r["seconds"] > 0 else 0
    found = ", ".join(r["found"]) if r["found"] else "-"
    return (f"{r['name']:<24} {r['seconds']:>5.0f} {r['execs']:>11} {rate:>9.0f} {r['cov0'] or 0:>6} "
            f"{r['cov1'] or 0:>6} {r['corpus']:>7} {r['rss']:>6}  {found}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=int, default=240)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", default="")
    ap.add_argument("--build", action="store_true")
    a = ap.parse_args()
    if a.build:
        subprocess.run([str(ROOT / "scripts" / "fuzz.sh")], check=True)
    names = targets([n for n in a.only.split(",") if n])
    if not names:
        sys.exit("no fuzz targets in build/fuzz: run scripts/fuzz.sh or pass --build")
    print(f"{len(names)} targets, {a.seconds} s each, {a.jobs} at a time", flush=True)
    rows = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        # Each row as its run ends: a long run stopped part-way keeps the rows it has.
        for row in pool.map(lambda n: run_one(n, a.seconds), names):
            rows.append(row)
            print("  done " + line(row), flush=True)
    print(HEAD)
    print("-" * len(HEAD))
    for r in rows:
        print(line(r))
    return 1 if any(r["found"] for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
