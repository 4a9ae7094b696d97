#!/usr/bin/env python3
"""Writes the telemetry state's golden files with Python's own JSON writer:
two-space indents, keys in the order given, maps sorted by key, UTF-8 kept,
no line break at the end. With a folder argument it writes there instead."""
import json
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))


def dump(name, value):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="") as f:
        f.write(json.dumps(value, indent=2, ensure_ascii=False))


def by_key(d):
    return dict(sorted(d.items(), key=lambda kv: kv[0].encode("utf-8")))


dump("state.json", {
    "install_id": "0123456789abcdef" * 2, "consent": "yes", "asked_version": "1.7.1", "last_ping_day": 20000,
    "crash_ids": by_key({"b": "c-2", "a": "c-1"}), "battle_offset": {"slot": 472222, "secs": 17},
    "links_out": ["game-desktop", "site-footer"]})

dump("state-default.json", {
    "install_id": None, "consent": "unknown", "asked_version": None, "last_ping_day": None, "crash_ids": {},
    "battle_offset": None, "links_out": []})
