#!/usr/bin/env python3
"""Writes the daylight reference table (tests/data/ui/daylight/table.txt): for
every quarter hour the light colour and night amount, the sky colour, the sun
shadow direction and length, the sun and moon strengths and the painted-shadow
factor, computed here in double precision independently of the C++ code."""
import math
import os

def smooth(x):
    return x * x * (3 - 2 * x)

def clamp(x, lo, hi):
    return max(lo, min(hi, x))

def lit(h):
    s = math.sin((h - 6) * 2 * math.pi / 24)
    d = smooth(clamp((s + 0.3) / 1.3, 0, 1))
    g = 0.7 * math.exp(-((s - 0.08) / 0.2) ** 2)
    r = clamp(0.5 + 0.5 * d, 0, 1)
    gr = clamp((0.58 + 0.42 * d) * (1 - 0.2 * g), 0, 1)
    b = clamp((0.82 + 0.18 * d) * (1 - 0.42 * g), 0, 1)
    night = 1 - smooth(clamp((s + 0.15) / 0.35, 0, 1))
    sky = [0.45 + 0.1 * d, 0.52 + 0.18 * d, 0.7 + 0.15 * d]
    sky[0] += (0.95 - sky[0]) * g
    sky[1] += (0.7 - sky[1]) * g
    sky[2] += (0.45 - sky[2]) * g
    return (r, gr, b, night), sky

def casts(h, sweep=False):
    hd = h if sweep else math.floor(h)
    theta = (hd - 6) * 2 * math.pi / 24
    elev = math.radians(12 + 28 * max(math.sin((hd - 6) * math.pi / 12), 0))
    dx, dy = -math.cos(theta), -math.sin(theta)
    length = clamp(1 / math.tan(elev), 0.25, 2.6)
    th = (h - 6) * 2 * math.pi / 24
    sun_k = 0.9 * smooth(clamp((math.sin(th) + 0.12) / 0.22, 0, 1))
    hp = h + 24 if h < 12 else h
    moon_k = 0.15 * smooth(clamp(hp - 19, 0, 1)) * (1 - smooth(clamp(hp - 29, 0, 1)))
    return dx, dy, length, sun_k, moon_k

def painted(h):
    s = math.sin((h - 6) * 2 * math.pi / 24)
    a = smooth(clamp((s + 0.5) * 2, 0, 1))
    b = smooth(clamp((clamp(s, 0, 1) - 0.3) / 0.7, 0, 1))
    return 0.55 + a * (0.6 - 0.15 * b)

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = os.path.join(root, "tests/data/ui/daylight/table.txt")
    lines = ["# hour r g b night sky_r sky_g sky_b sun_dx sun_dy sun_len sun_k moon_k painted_k"]
    for q in range(96):
        h = q * 0.25
        (r, g, b, n), sky = lit(h)
        dx, dy, length, sk, mk = casts(h)
        vals = [h, r, g, b, n, *sky, dx, dy, length, sk, mk, painted(h)]
        lines.append(" ".join("%.9f" % v for v in vals))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
