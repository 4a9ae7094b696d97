#!/usr/bin/env python3
"""Writes the mist noise reference (tests/data/ui/mist/noise_reference.txt):
the SHA-256 of the whole 1024 x 1024 RGBA bake and the bytes at sampled
pixels, computed here independently of the C++ code, plus lattice texels."""
import hashlib
import math
import os

M = 0xFFFFFFFF
N = 1024

def corner(seed, ix, iy):
    x, y = ix & 63, iy & 63
    h = ((y * 374761393) & M) ^ ((x * 668265261) & M) ^ ((seed * 2654435769) & M)
    h = ((h ^ (h >> 15)) * 739982445) & M
    h ^= h >> 12
    h = (h * 695872825) & M
    return ((h >> 23) ^ (h >> 8)) / 16777216.0

def quintic(t):
    return t * t * t * (t * (t * 6 - 15) + 10)

def channel(seed):
    # x / 16 puts 16 pixels in each lattice cell: the corners and fades repeat.
    table = [[corner(seed, i, j) for i in range(65)] for j in range(65)]
    fade = [quintic(k / 16.0) for k in range(16)]
    rows = []
    for y in range(N):
        iy, fy = y >> 4, fade[y & 15]
        t0, t1 = table[iy], table[iy + 1]
        row = [0.0] * N
        for x in range(N):
            ix, u = x >> 4, fade[x & 15]
            top = t0[ix] + (t0[ix + 1] - t0[ix]) * u
            bot = t1[ix] + (t1[ix + 1] - t1[ix]) * u
            row[x] = top + (bot - top) * fy
        rows.append(row)
    rows = [[0.25 * r[x - 1] + 0.5 * r[x] + 0.25 * r[(x + 1) % N] for x in range(N)] for r in rows]
    rows = [[0.25 * rows[y - 1][x] + 0.5 * rows[y][x] + 0.25 * rows[(y + 1) % N][x] for x in range(N)] for y in range(N)]
    lo = min(min(r) for r in rows)
    hi = max(max(r) for r in rows)
    rng = max(hi - lo, 1e-6)
    return [[min(int(math.floor((v - lo) / rng * 255 + 0.5)), 255) for v in r] for r in rows]

def lattice(i, j):
    s = math.sin(i * 311.7 + j * 127.1) * 43758.547
    h = min(max(s - math.floor(s), 0.0), 0.999999)
    x = h * 256
    return int(math.floor(x)), min(int(math.floor((x - math.floor(x)) * 256 + 0.5)), 255)

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    red, green = channel(1), channel(2)
    px = bytearray(N * N * 4)
    for y in range(N):
        for x in range(N):
            o = (y * N + x) * 4
            px[o], px[o + 1], px[o + 2], px[o + 3] = red[y][x], green[y][x], 255, 255
    lines = ["sha256 " + hashlib.sha256(px).hexdigest()]
    for k in range(64):
        x, y = (k * 389 + 7) % N, (k * 613 + 3) % N
        lines.append("noise %d %d %d %d" % (x, y, red[y][x], green[y][x]))
    for k in range(32):
        i, j = (k * 7) % 64, (k * 13 + 5) % 64
        r, g = lattice(i, j)
        lines.append("lattice %d %d %d %d" % (i, j, r, g))
    with open(os.path.join(root, "tests/data/ui/mist/noise_reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
