#!/usr/bin/env python3
"""Prints, in hexadecimal, the 171-byte source-game event record that the
first entry of an events.qmm.toml must become, built with struct from this
script's own table of every key's record bytes (not from our reader)."""
import struct
import sys
import tomllib

# (table, key, first record byte, struct format of the value)
KEYS = [
    (None, "group_colour", 0, "B"), (None, "kind", 1, "B"), (None, "start_time", 2, "I"),
    (None, "repeat", 6, "H"), (None, "duration", 8, "H"), (None, "archetype", 10, "B"),
    (None, "subordinate", 140, "B"), (None, "once", 141, "B"), (None, "unknown_23", 23, "2B"),
    (None, "unknown_27", 27, "2B"), (None, "unknown_87", 87, "2B"), (None, "unknown_91", 91, "2B"),
    (None, "generate_battle_army", 150, "B"), (None, "unknown_151", 151, "12B"), (None, "unknown_165", 165, "6B"),
    ("conditions", "squad_count", 11, "h"), ("conditions", "army_strength", 13, "h"),
    ("conditions", "army_inactive", 15, "B"), ("conditions", "stats_check", 18, "B"),
    ("conditions", "level", 19, "h"), ("conditions", "gold", 21, "h"), ("conditions", "holiness_mana", 25, "h"),
    ("conditions", "buildings_check", 29, "B"), ("conditions", "buildings", 30, "3B"),
    ("conditions", "buildings_owner", 33, "3B"), ("conditions", "units_check", 36, "B"),
    ("conditions", "units", 37, "3B"), ("conditions", "units_named", 40, "3B"),
    ("conditions", "units_owner", 43, "3B"), ("conditions", "artifacts_check", 46, "B"),
    ("conditions", "artifacts", 47, "3B"), ("conditions", "artifacts_owner", 50, "3B"),
    ("conditions", "defeated_check", 53, "B"), ("conditions", "defeated_armies", 54, "2B"),
    ("conditions", "happened_yes_check", 56, "B"), ("conditions", "happened_yes", 57, "2H"),
    ("conditions", "not_happened_check", 61, "B"), ("conditions", "not_happened", 62, "2H"),
    ("conditions", "beaten_check", 66, "B"), ("conditions", "beaten_armies", 67, "2B"),
    ("conditions", "happened_no_check", 69, "B"), ("conditions", "happened_no", 70, "2H"),
    ("conditions", "meet_army", 74, "B"), ("conditions", "army_active", 75, "B"),
    ("conditions", "confirm_question", 76, "B"), ("conditions", "army_at_home", 146, "B"),
    ("results", "patrol_army", 16, "B"), ("results", "patrol_delta", 17, "b"),
    ("results", "relative_event", 77, "H"), ("results", "relative_delay_hours", 79, "H"),
    ("results", "cast_spell", 81, "B"), ("results", "picture", 82, "B"), ("results", "experience", 83, "h"),
    ("results", "gold", 85, "h"), ("results", "mana", 89, "h"), ("results", "spells_learned", 93, "4B"),
    ("results", "units_add", 97, "4B"), ("results", "units_add_named", 101, "4B"),
    ("results", "units_remove", 105, "4B"), ("results", "units_remove_named", 109, "4B"),
    ("results", "artifacts_add", 113, "4B"), ("results", "artifacts_remove", 117, "4B"),
    ("results", "activate_armies", 121, "2B"), ("results", "deactivate_army", 123, "B"),
    ("results", "completes_quest", 124, "H"), ("results", "delay_hours", 126, "H"),
    ("results", "light_lanterns", 128, "4H"), ("results", "removed_units_to_army", 136, "B"),
    ("results", "new_hero_class", 137, "B"), ("results", "chained_event", 138, "H"),
    ("results", "units_from_army", 142, "B"), ("results", "move_to_hero", 143, "B"),
    ("results", "show_army", 144, "B"), ("results", "hero_one_hp", 145, "B"),
    ("results", "start_battle_with", 147, "B"), ("results", "no_meeting", 148, "B"),
    ("results", "repeat_after_yes", 149, "B"),
]


def record(entry):
    rec = bytearray(171)
    owner = [None] * 171
    for table, key, at, fmt in KEYS:
        where = entry.get(table, {}) if table else entry
        value = where.get(key, 0)
        count = int(fmt[:-1]) if len(fmt) > 1 else 1
        values = list(value[:count]) if isinstance(value, list) else [value]
        data = struct.pack("<" + fmt, *values)
        for i in range(len(data)):
            assert owner[at + i] is None, f"{key} overlaps {owner[at + i]}"
            owner[at + i] = key
        rec[at:at + len(data)] = data
    # Every byte but the picture length's belongs to exactly one key.
    assert [i for i, o in enumerate(owner) if o is None] == [163, 164], "the table misses bytes"
    return bytes(rec)


def main(path):
    with open(path, "rb") as f:
        doc = tomllib.load(f)
    print(record(doc["event"][0]).hex())


if __name__ == "__main__":
    main(sys.argv[1])
