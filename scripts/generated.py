"""Shared by the generators: write a generated source file, or with --check
only compare it and fail when it is out of date."""
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def emit(relpath, text, script):
    path = os.path.join(ROOT, relpath)
    if "--check" in sys.argv:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("%s is out of date: run scripts/%s" % (relpath, script))
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
