#!/usr/bin/env python3
"""Checks a frame probe CSV on its own terms with Python's csv reader: the
header as the format gives it (70 columns, 678 characters), 70 fields in
every row, the frame kinds named, and GPU cells on some map rows.

    check_frames_csv.py FILE KIND...   (the kinds that must appear)
"""
import csv
import sys

HEADER = ("frame,kind,work_ms,total_ms,tick,terrain,world,fog,minimap,route,look,armies,script,day,snap,autosave,"
          "session,ai_move,ai_plan,rebuilds,backdrop,battle_window,effect,gpu_backdrop,gpu_window,view,draws,verts,"
          "water,mist,light,sun_shadow,weather,ground_cache,freeze,gpu_backdrop_ms,gpu_window_ms,gpu_sky_ms,"
          "gpu_terrain_ms,gpu_marks_ms,gpu_sprites_ms,gpu_fog_ms,gpu_ui_ms,gpu_water_ms,gpu_mist_ms,gpu_light_ms,"
          "gpu_sun_shadow_ms,gpu_weather_ms,gpu_ground_cache_ms,gpu_freeze_ms,gpu_minimap_ms,ai_scan_ms,"
          "ai_rescore_ms,ai_flood_ms,ai_flood_wait_ms,ai_settle_ms,ai_rules_ms,plans,rescores,floods,fights,"
          "fight_hits,flush_ms,submit_ms,finish_ms,replay_ms,gl_draws,gl_bytes,replayed,screen")
MAP = {"idle", "walk", "walk-step"}


def fail(why):
    print(why)
    sys.exit(1)


def main():
    path, wanted = sys.argv[1], set(sys.argv[2:])
    with open(path, newline="") as f:
        text = f.read()
    first = text.split("\n", 1)[0]
    if first != HEADER or len(first) != 678:
        fail("the header differs: " + first)
    rows = list(csv.reader(text.splitlines()))
    if len(rows[0]) != 70:
        fail("the header has %d columns" % len(rows[0]))
    kinds, gpu_rows, frames = set(), 0, []
    for n, row in enumerate(rows[1:], 2):
        if len(row) != 70:
            fail("line %d has %d fields" % (n, len(row)))
        frames.append(int(row[0]))
        kinds.add(row[1])
        if row[1] in MAP and any(cell for cell in row[35:51]):
            gpu_rows += 1
        if row[1] == "other" and row[25]:
            fail("line %d: an other frame with a view" % n)
        if row[1] != "other" and row[25] not in ("flat", "25d"):
            fail("line %d: view %r" % (n, row[25]))
        for c in range(2, 19):
            if "." not in row[c] or len(row[c].split(".")[1]) != 3:
                fail("line %d column %d is not fixed 3: %r" % (n, c + 1, row[c]))
    if frames != sorted(frames) or len(set(frames)) != len(frames):
        fail("the frames are not in order")
    if not wanted <= kinds:
        fail("kinds missing: %s (seen %s)" % (sorted(wanted - kinds), sorted(kinds)))
    if gpu_rows == 0:
        fail("no map row has a GPU cell")
    print("%d rows, kinds %s, %d map rows with GPU cells" % (len(rows) - 1, sorted(kinds), gpu_rows))


main()
