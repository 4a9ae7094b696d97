#!/usr/bin/env python3
"""Writes the service records' golden files with Python's own JSON writer:
compact, keys in the order given, maps sorted by key, UTF-8 kept."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def dump(name, value):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="") as f:
        f.write(json.dumps(value, separators=(",", ":"), ensure_ascii=False))


def by_key(d):
    return dict(sorted(d.items(), key=lambda kv: kv[0].encode("utf-8")))


ID = "0123456789abcdef" * 2

dump("save_meta.json", {
    "schema": 1, "game": "quelmarch", "map": "m01", "kind": "quick", "device_id": "0a" * 16,
    "device": "Desk", "name": "Вечер", "saved_at": 1700000000, "morvek": "1.7.1", "size": 3,
    "sha256": "ab" * 32, "raw_sha256": "", "pinned": True})

mark = {"level": "green", "date": "d", "mark": by_key({"z": 1, "a": 2.5})}
dump("marks.json", {"schema": 1, "updated_at": 5, "maps": by_key({"b": mark, "a": mark, "B": mark})})

device = {"os": "Linux", "os_version": "", "gpu": "", "gpu_driver": "", "cpu_cores": 8, "ram_mb": 16000,
          "screen_w": 1920, "screen_h": 1080, "scale_pct": 100}
dump("bench_report.json", {
    "schema": 1, "morvek": "1.7.1", "at": 1700000000, "device": device, "settings": {"vsync": "on"},
    "scenes": [{"name": "battle", "median_ms": 16.25, "p99_ms": 33.5, "frames": 600}]})

dump("event_batch.json", {"schema": 1, "install_id": ID, "morvek": "1.7.1", "events": [
    {"at": 1000, "kind": "progress", "day": 12, "hero_level": 3, "army_size": 40},
    {"at": 7, "kind": "session_start", "screen_w": 800, "screen_h": 600, "graphics": "high"},
    {"at": 8, "kind": "map_start", "map": "m", "map_hash": "a" * 16, "difficulty": "hard", "ai_strength": "max",
     "experiments": ["x"]},
    {"at": 9, "kind": "map_end", "map": "m", "outcome": "loss", "last_day": 2, "last_screen": "battle",
     "last_battle": {"winner": "foe", "turns": 4, "player_losses": 5, "foe_losses": 6}, "seconds_in_map": 9},
    {"at": 10, "kind": "older_save_loaded", "source": "auto", "save_version": 3},
    {"at": 11, "kind": "settings_changed", "changed": [{"name": "lang", "value": "ru"}]},
    {"at": 12, "kind": "ui_counters", "windows": by_key({"z": 1, "b": 2}), "hints": 3},
    {"at": 13, "kind": "session_end", "seconds": 60}]})

dump("crash_report.json", {
    "schema": 1, "install_id": ID, "morvek": "1.7.1", "platform": "linux-x86_64", "game": "quelmarch",
    "screen": "battle", "at": 0, "settings": {"lang": "en"}, "panic_text": "", "log": [], "has_save": False})

dump("perf_report.json", {
    "schema": 1, "install_id": "ab" * 16, "morvek": "1.7.1",
    "device": {"os": "Linux", "os_version": "6.1", "gpu": "llvmpipe", "gpu_driver": "", "cpu_cores": 4,
               "ram_mb": 8000, "screen_w": 1280, "screen_h": 720, "scale_pct": 100},
    "quality": {"shadows": "off"},
    "screens": [{"screen": "world", "median_ms": 8.5, "p99_ms": 16.25, "p999_ms": 33.5, "minutes": 12.5}],
    "loads": [{"what": "install", "ms": 1200}], "memory": {"low_memory_warnings": 0},
    "profile": [{"part": "draw", "ms": 2.5}]})

dump("battle_upload.json", {
    "schema": 1, "install_id": "ab" * 16, "morvek": "1.7.1", "platform": "linux-x86_64", "game": "quelmarch",
    "map": "m01", "map_hash": "0f" * 8, "mod_hash": "1a" * 8, "rules": 7, "experiments": [],
    "tags": ["autobattle"], "outcome": {"winner": "player", "turns": 3, "player_losses": 1, "foe_losses": 9},
    "started_at": 100, "ended_at": 160, "record_sha256": "cd" * 32, "record_len": 512, "commit": "abc1234",
    "ai": {"improved": True, "max": False, "max_guard": True}})
