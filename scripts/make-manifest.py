#!/usr/bin/env python3
"""Writes src/formats/qm/integrity/builtin.cpp from a copy of the game's published
zip archive: every file under the archive's one top folder with its size and
SHA-256, sorted by path.

    scripts/make-manifest.py "Quelmarch Hearthmend (Unstable).zip"
"""
import hashlib
import json
import os
import sys
import zipfile


def member_name(info):
    # Names without the UTF-8 flag were written in the DOS code page of a
    # Russian system.
    if info.flag_bits & 0x800:
        return info.filename
    try:
        return info.filename.encode("cp437").decode("cp866")
    except UnicodeError:
        return info.filename


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    files = []
    tops = set()
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            if info.is_dir():
                continue
            name = member_name(info)
            top, _, rel = name.partition("/")
            if not rel:
                sys.exit("a file outside the top folder: " + name)
            tops.add(top)
            h = hashlib.sha256()
            with z.open(info) as m:
                for block in iter(lambda: m.read(1 << 20), b""):
                    h.update(block)
            files.append({"path": rel, "size": info.file_size, "sha256": h.hexdigest()})
    if len(tops) != 1:
        sys.exit("the archive must hold exactly one top folder, not " + ", ".join(sorted(tops)))
    files.sort(key=lambda f: f["path"])
    manifest = {
        "archive": {
            "name": os.path.basename(path),
            "size": os.path.getsize(path),
            "sha256": digest.hexdigest(),
            "top": tops.pop(),
        },
        "files": files,
    }
    text = json.dumps(manifest, indent=1, ensure_ascii=False) + "\n"
    out = os.path.join(os.path.dirname(__file__), "..", "src", "formats", "qm", "integrity", "builtin.cpp")
    with open(out, "w", encoding="utf-8") as f:
        f.write("// The built-in manifest of the game's published archive, written by\n")
        f.write("// scripts/make-manifest.py.\n")
        f.write('#include "formats/qm/integrity/manifest.hpp"\n\nnamespace qm::integrity {\n\n')
        f.write('const std::string_view BUILTIN_MANIFEST = R"json(' + text + ')json";\n\n')
        f.write("}  // namespace qm::integrity\n")
    print("%d files, %d bytes of manifest" % (len(files), len(text.encode("utf-8"))))


if __name__ == "__main__":
    main()
