#!/usr/bin/env python3
"""Compiles each changed C++ source on its own, with the flags the build gives it.

The build compiles files in batches (cmake/unity.cmake), so a file that leans
on a helper or an include of a file batched before it builds there and fails
alone (or in another batch once a new file shifts the batches). This takes
each changed source out of its batch and runs the compiler's front end on it
with the batch's command from the build's compile_commands.json. Run it
before a change lands:

    scripts/compile-alone.py [BASE] [--build DIR] [-j N] [FILE...]

BASE is a revision (default: the merge base with main); the files changed
since it, in commits and in the working tree, untracked ones included, are
checked. Sources named after `--` are checked instead. The build folder must
be configured and built (generated headers are read from it).
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
EXTENSIONS = (".cpp",)
TREES = ("src/", "tests/", "bench/", "fuzz/")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], check=True, capture_output=True, text=True).stdout


def changed_files(base):
    names = set(git("diff", "--name-only", "--diff-filter=ACMR", base).split())
    names |= set(git("ls-files", "--others", "--exclude-standard").split())
    return sorted(n for n in names if n.endswith(EXTENSIONS) and n.startswith(TREES))


def batch_members(batch):
    """The files a generated batch includes, as paths under ROOT."""
    members = []
    with open(batch, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'#include "(.+)"', line)
            if not m:
                continue
            rel = m.group(1)
            # A batch of tests never holds a file whose name is also under
            # src/ (cmake/unity.cmake keeps it alone), so src/ is tried first.
            for tree in ("src", "tests"):
                if os.path.exists(os.path.join(ROOT, tree, rel)):
                    members.append(os.path.join(tree, rel))
                    break
    return members


def index(build):
    """Each source's compile command, by its path under ROOT."""
    path = os.path.join(build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        file = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if file.startswith(os.path.realpath(build) + os.sep):
            files = batch_members(file) if os.sep + "unity" + os.sep in file else []
        else:
            files = [os.path.relpath(file, ROOT)]
        for rel in files:
            # The first target's flags: a file in two targets (the
            # determinism tests) compiles alike in both.
            commands.setdefault(rel, e)
    return commands


def alone_command(entry, source):
    """The entry's compiler and flags, its front end run on `source` alone."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out = [args[0]]
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF", "-MQ", "-c"):
            skip = True
            continue
        if a in ("-MD", "-MMD"):
            continue
        out.append(a)
    return out + ["-fsyntax-only", source]



def check(rel, entry):
    cmd = alone_command(entry, os.path.join(ROOT, rel))
    r = subprocess.run(cmd, cwd=entry["directory"], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    p = argparse.ArgumentParser(description="Compiles each changed C++ source on its own.")
    p.add_argument("base", nargs="?", help="revision the change starts from (default: merge base with main)")
    p.add_argument("--build", default=os.path.join(ROOT, "build"), help="configured build folder (default: build/)")
    p.add_argument("-j", type=int, default=int(os.environ.get("MORVEK_JOBS", os.cpu_count() or 1)))
    argv = sys.argv[1:]
    # Files come after `--`, apart from the optional BASE before it.
    named = argv[argv.index("--") + 1 :] if "--" in argv else []
    a = p.parse_args(argv[: argv.index("--")] if "--" in argv else argv)
    a.files = named
    build = os.path.realpath(a.build)
    if not os.path.exists(os.path.join(build, "compile_commands.json")):
        print("compile-alone: %s has no compile_commands.json: run scripts/build.sh first" % build, file=sys.stderr)
        return 2
    if a.files:
        files = sorted({os.path.relpath(os.path.realpath(f), ROOT) for f in a.files})
    else:
        base = a.base or git("merge-base", "HEAD", "main").strip()
        files = changed_files(base)
    commands = index(build)
    jobs, unbuilt = [], []
    for rel in files:
        entry = commands.get(rel)
        if entry is None:
            unbuilt.append(rel)
        else:
            jobs.append((rel, entry))
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max(1, a.j)) as pool:
        results = pool.map(lambda job: (job[0], *check(job[0], job[1])), jobs)
        for rel, rc, output in results:
            if rc != 0:
                failed.append(rel)
                print("== %s does not compile alone:\n%s" % (rel, output))
    for rel in unbuilt:
        # A new file before the build's next configure, or one this build
        # leaves out (another option's, the libFuzzer driver's).
        print("compile-alone: %s is in no compile command of %s: not checked" % (rel, build))
    print("compile-alone: %d files compiled alone, %d failed" % (len(jobs), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
