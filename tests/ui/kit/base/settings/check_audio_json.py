#!/usr/bin/env python3
"""Checks an "audio.json" on its own terms: one object with the 84 keys in
their order and none twice (also inside nested objects), the indented
layout Python itself writes (two spaces, no final line break), and every
number with a fraction the shortest decimal that reads back to the same
32-bit float.

    check_audio_json.py FILE
"""
import json
import struct
import sys

KEYS = """music_volume sfx_volume music_muted sfx_muted show_fps touchpad orientation expert_ai max_ai
max_guard wide_row display ui_scale text_size large_windows layout_version minimap_size minimap_corner
bottom_bar_size keep_xp_on_promotion keep_formation hit_shake battle_marks army_list map_tilt
map_first_person map_horizon map_globe map_eyes map_third_tune map_auto_turn map_first_tune
map_sprite_size map_render_scale frame_cap map_twist leader_caption chronicle_summary battery_saver
record_game debug_mode map_anim updates map_zoom zoom_locked map_extended map_light map_light_cycle
map_light_hour map_steady map_shadows map_light_quality map_mist map_live_water map_ground_blend
map_natural_ground map_cloud_shadows map_decor crt crt_quality crt_curve menu_frame map_weather
map_living map_holiday map_snowfall holiday_asked holiday_pending holiday_previous map_water_rate
map_water_quality anim_speed font scroll_speed walk_speed no_sound hints_off pursue autosave
impossible formation_controls keys studio_package studio""".split()
TUNE = ["flat", "strength", "height", "pitch", "fov"]
STUDIO = ["layouts", "keys", "recent", "scale", "field_keys"]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def shortest_f32(text):
    value = f32(float(text))
    for digits in range(1, 10):
        candidate = "%.*g" % (digits, value)
        if f32(float(candidate)) == value:
            return float(candidate)
    return value


def main(path):
    with open(path, "rb") as f:
        raw = f.read().decode("utf-8")
    problems = []

    def pairs(items):
        keys = [k for k, _ in items]
        if len(set(keys)) != len(keys):
            problems.append("a key given twice among %s" % keys)
        return dict(items)

    def number(text):
        if float(text) != shortest_f32(text):
            problems.append("%s is not the shortest form of its 32-bit float" % text)
        return float(text)

    order = []
    record = json.loads(raw, object_pairs_hook=lambda items: (order.append([k for k, _ in items]), pairs(items))[1],
                        parse_float=number)
    if order[-1] != KEYS:
        problems.append("the keys are not the 84 in their order: %s" % order[-1])
    for tune in ("map_third_tune", "map_first_tune"):
        if list(record[tune].keys()) != TUNE:
            problems.append("%s keys %s" % (tune, list(record[tune].keys())))
    if list(record["studio"].keys()) != STUDIO:
        problems.append("studio keys %s" % list(record["studio"].keys()))
    # Python writes the same layout (it keeps the shortest float forms too).
    ordered = json.loads(raw, object_pairs_hook=lambda items: dict(items))
    if json.dumps(ordered, indent=2, ensure_ascii=False) != raw:
        problems.append("the layout differs from two-space indented JSON without a final line break")
    for p in problems:
        print(path + ": " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
