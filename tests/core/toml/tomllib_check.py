#!/usr/bin/env python3
"""The TOML corpus against Python's tomllib: every valid/*.toml reads into
the values its .json beside it holds, every invalid/*.toml is refused.
With --write the .json files are made from tomllib instead."""
import datetime
import json
import math
import pathlib
import sys
import tomllib


def tagged(v):
    if isinstance(v, dict):
        return {k: tagged(x) for k, x in v.items()}
    if isinstance(v, list):
        return [tagged(x) for x in v]
    if isinstance(v, bool):
        return {"type": "bool", "value": "true" if v else "false"}
    if isinstance(v, int):
        return {"type": "integer", "value": str(v)}
    if isinstance(v, float):
        if math.isnan(v):
            return {"type": "float", "value": "nan"}
        return {"type": "float", "value": repr(v)}
    if isinstance(v, str):
        return {"type": "string", "value": v}
    if isinstance(v, datetime.datetime):
        return {"type": "datetime" if v.tzinfo else "datetime-local", "value": v.isoformat()}
    if isinstance(v, datetime.date):
        return {"type": "date-local", "value": v.isoformat()}
    if isinstance(v, datetime.time):
        return {"type": "time-local", "value": v.isoformat()}
    raise TypeError(type(v))


def main():
    root = pathlib.Path(sys.argv[1])
    write = "--write" in sys.argv
    failed = 0
    for toml in sorted((root / "valid").glob("*.toml")):
        try:
            got = tagged(tomllib.loads(toml.read_bytes().decode("utf-8")))
        except Exception as e:  # noqa: BLE001
            print(f"{toml}: refused by tomllib: {e}")
            failed += 1
            continue
        want_path = toml.with_suffix(".json")
        if write:
            want_path.write_text(json.dumps(got, indent=1, ensure_ascii=False, sort_keys=True) + "\n")
            continue
        want = json.loads(want_path.read_text())
        if got != want:
            print(f"{toml}: tomllib reads other values than {want_path.name}")
            failed += 1
    for toml in sorted((root / "invalid").glob("*.toml")):
        try:
            tomllib.loads(toml.read_bytes().decode("utf-8"))
        except (tomllib.TOMLDecodeError, UnicodeDecodeError):
            continue
        print(f"{toml}: tomllib accepts it")
        failed += 1
    print(f"{failed} problems")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
