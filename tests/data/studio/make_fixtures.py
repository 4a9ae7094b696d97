#!/usr/bin/env python3
"""Writes the studio's map fixtures: the terrain pictures of the packages
and tables.toml's computed tables (the generator draw and the scatter hash),
each worked out here independently of the engine. Run from this folder."""
import struct
import zlib

# Terrain kinds in code order with their default colours.
COLOURS = [(143, 208, 224), (58, 127, 191), (29, 79, 138), (200, 58, 26), (176, 136, 80), (156, 196, 106),
           (111, 168, 74), (201, 181, 106), (95, 122, 74), (61, 79, 50), (230, 210, 138), (160, 112, 74),
           (138, 138, 128), (74, 58, 51), (240, 244, 248), (200, 216, 232)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_rgb(codes, w, h):
    rows = b"".join(b"\0" + bytes(c for code in codes[y * w:(y + 1) * w] for c in COLOURS[code]) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def png_indexed(codes, w, h, text):
    used = sorted(set(codes))
    index = {code: i for i, code in enumerate(used)}
    plte = b"".join(bytes(COLOURS[c]) for c in used)
    rows = b"".join(b"\0" + bytes(index[c] for c in codes[y * w:(y + 1) * w]) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", plte) + chunk(b"tEXt", b"Comment\0" + text.encode("latin-1")) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def coast():
    w, h = 50, 50
    g = [6] * (w * h)
    for y in range(h):
        g[y * w + 0] = g[y * w + 1] = 2  # deep sea
        g[y * w + 2] = 1                 # coastal water
    for x, y in [(10, 20), (11, 20), (12, 20), (10, 21), (11, 21)]:  # one marsh patch
        g[y * w + x] = 8
    for x, y in [(20, 30), (21, 30), (20, 31)]:                      # another
        g[y * w + x] = 8
    g[40 * w + 40] = g[41 * w + 41] = 8                              # two touching at a corner
    for x in range(5, 46):
        g[45 * w + x] = 4                                            # a road
    g[44 * w + 10] = 3                                               # lava
    g[44 * w + 11] = 13                                              # scorched
    return w, h, g


def inland():
    w, h = 100, 50
    g = [5] * (w * h)
    for y in range(10, 20):
        for x in range(60, 70):
            g[y * w + x] = 14  # snow
    g[5 * w + 5] = 3
    return w, h, g


def cell_draw(a, b):
    a &= 0xFFFFFFFF
    b &= 0xFFFFFFFF
    state = (((a * 0x9E3779B9) ^ (b * 0x85EBCA6B)) | 1) & 0xFFFFFFFF
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return ((state >> 16) & 0x7FFF) % 12


def scatter_keeps(x, y, density, seed):
    m = (1 << 64) - 1
    h = ((x * 0x9E3779B97F4A7C15) ^ seed ^ (y * 0xC2B2AE3D27D4EB4F)) & m
    h ^= h >> 31
    h = (h * 0xBF58476D1CE4E5B9) & m
    h ^= h >> 29
    return h % 100 < min(density, 100)


def computed_tables():
    draws = [cell_draw(x, y) for y in range(8) for x in range(8)]
    kept = [[x, y] for y in range(10) for x in range(10) if scatter_keeps(x & ((1 << 64) - 1), y, 30, 1)]
    out = "# Computed by make_fixtures.py.\n"
    out += "# cell_draw(x, y) for y in 0..7, x in 0..7, row by row.\n"
    out += "cell_draw_8x8 = [" + ", ".join(map(str, draws)) + "]\n"
    out += "# The cells of the 10 x 10 square from (0, 0), row by row, that scatter keeps at density 30, seed 1.\n"
    out += "scatter_seed1_density30 = [" + ", ".join("[%d, %d]" % (x, y) for x, y in kept) + "]\n"
    return out


if __name__ == "__main__":
    w, h, g = coast()
    open("pkg_small/maps/coast/terrain.png", "wb").write(png_rgb(g, w, h))
    w, h, g = inland()
    open("pkg_small/maps/inland/terrain.png", "wb").write(png_indexed(g, w, h, "painted by hand"))
    w, h = 50, 50
    open("pkg_de/maps/field/terrain.png", "wb").write(png_rgb([6] * (w * h), w, h))
    tables = open("tables.toml").read()
    marker = "# --- computed below ---\n"
    open("tables.toml", "w").write(tables[:tables.index(marker) + len(marker)] + computed_tables())
