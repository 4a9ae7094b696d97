#!/usr/bin/env python3
"""Writes the record bytes that the package compiler's golden tests expect,
laid out field by field with struct, independently of the C++ writer:
  header.bin          the 303-byte payload header of the authored map (the
                      writer's own lengths and offsets left 0)
  victory_event.bin   its built-in defeat_all victory event (171 bytes)
  building.bin        the imported map's building (358 bytes)
  point.bin           the imported map's point (99 bytes)
  capture_event.bin   the imported map's capture victory event (171 bytes)
Run from the repository root; the files go to tests/data/pack/compile/."""
import os
import struct

OUT = os.path.join("tests", "data", "pack", "compile")


def put(buf, at, fmt, *values):
    struct.pack_into("<" + fmt, buf, at, *values)


def header():
    h = bytearray(303)
    h[0:12] = b"MapLDV V.4\r\n"
    put(h, 12, "II", 50, 50)
    put(h, 56, "I", 1300 * 518400 + 3 * 43200)  # 1300-04-01
    knight = 60
    put(h, knight + 8, "II", 500, 20)
    put(h, knight + 19, "BBB", 200, 0, 5)  # unit a, level 1 stored as 0, 5 of them
    put(h, knight + 37, "HH", 1, 1)
    put(h, 210, "H", 1)  # the victory event
    for i in range(16):
        put(h, 222 + i, "b", i // 4 - 1)
    for i in range(7):
        h[272 + i] = 1  # carry_over
    return h


def event(kind, start, capture=None, armies=None):
    e = bytearray(171)
    e[1] = kind
    put(e, 2, "I", start)
    if capture is not None:
        e[29], e[30], e[33] = 1, capture, 1
    if armies is not None:
        e[66], e[67], e[68] = 1, armies[0], armies[1]
    e[82] = 201
    e[141] = 1
    return e


def building():
    b = bytearray(358)
    put(b, 0, "HH", 6, 7)
    b[4] = 2  # picture_variant (raw)
    b[5] = b[6] = 3  # castle
    for i in range(64):
        put(b, 8 + 2 * i, "H", i)  # event_slots (raw)
    put(b, 264, "BBB", 202, 1, 4)  # recruit c
    put(b, 282, "H", 100)  # income
    b[284] = 1  # has_barracks
    b[288] = 3  # event_count (raw)
    b[289] = b[290] = 4
    b[292] = 7  # owner_army (raw)
    b[293] = 2  # linked_building (raw)
    put(b, 296, "H", 400)  # gold_max = 4 x income
    b[299] = 9  # mana_max (raw)
    b[300:303] = bytes([1, 0, 1])  # start_for (raw)
    put(b, 314, "BBB", 200, 1, 10)  # garrison: a at level 2
    put(b, 333, "H", 513)  # price_min (raw)
    b[337] = 4  # enemy
    put(b, 338, "bbbb", -1, 2, -3, 4)  # relations (raw)
    b[342:350] = bytes(range(1, 9))  # unknown_342 (raw)
    return b


def point():
    p = bytearray(99)
    put(p, 0, "HH", 3, 2)
    p[4], p[5] = 1, 8
    put(p, 6, "H", 7)  # serial
    for i in range(10):
        put(p, 8 + 2 * i, "H", i + 1)
    put(p, 28, "HHHH", 1, 2, 3, 4)  # priorities
    put(p, 36, "H", 300)  # active_duration
    p[38], p[39], p[40] = 5, 2, 1
    for i in range(58):
        p[41 + i] = (i * 3) % 256
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "header.bin": header(),
        "victory_event.bin": event(1, 674049600, armies=(2, 5)),
        "building.bin": building(),
        "point.bin": point(),
        "capture_event.bin": event(1, 518400, capture=1),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
