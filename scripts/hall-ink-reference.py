# The hall page's rules written again from their description, apart from
# the program's code: prints the SHA-256 of the page that
# tests/ui/kit/hall_ink/hall_ink_test.cpp draws with the same font and paper.
import hashlib, math

def rnd(v):  # halves away from zero
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)

def to565(r, g, b): return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
def sub(b, s):
    r = max((b >> 11) - (s >> 11), 0); g = max(((b >> 5) & 63) - ((s >> 5) & 63), 0); bl = max((b & 31) - (s & 31), 0)
    return r << 11 | g << 5 | bl

# the font
W8 = 8; mask = [0] * (8 * 6)
for r in range(5):
    mask[r * 8 + 1] = 200
    for c in range(3, 6): mask[r * 8 + c] = 120 + 20 * r
for c in range(3): mask[2 * 8 + c] = 250
glyphs = {'A': (0, 0, 3, 5), 'B': (3, 0, 3, 5), ' ': (6, 0, 2, 5), 'C': (7, 0, 3, 5), 'Д': (0, 4, 3, 4)}
baseline = 5.0

W, H, column = 24, 20, 20.0
paper_w, paper_h = 4, 3
paper = []
for i in range(12): paper.append(((180 + 5 * i) & 255, (160 + 7 * (i % 4)) & 255, (120 + 11 * (i % 3)) & 255))
left = (2, 5, (40, 20, 8)); right = (3, 4, (8, 30, 60))
import struct
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
lines = [("AB A", (40, 200, 90), f32(-8.0), False), ("BA", (255, 255, 155), f32(-2.6), False), ("", (0, 0, 0), 6.0, True)]

cv = [[0] * W for _ in range(H)]
for y in range(H):
    for x in range(W):
        cv[y][x] = to565(*paper[(y % paper_h) * paper_w + (x % paper_w)])
for (sw, sh, col), x0 in ((left, 4), (right, W - right[0] - 4)):
    top = 0
    while top < H:
        for r in range(sh):
            for c in range(sw):
                x, y = x0 + c, top + r
                if 0 <= x < W and 0 <= y < H:
                    v = to565(*col)
                    if v: cv[y][x] = sub(cv[y][x], v)
        top += sh
for depth in (2, 4):
    most = min(W // 2, H // 2, depth)
    for y in range(H):
        for x in range(W):
            if min(x, y, W - 1 - x, H - 1 - y) < most: cv[y][x] = sub(cv[y][x], 0x3186)
def w8(c, bits): return (c << 3 | c >> 2) if bits == 5 else (c << 2 | c >> 4)
for text, ink, ly, hi in lines:
    if not hi: continue
    r0 = max(rnd(ly), 0)
    for y in range(r0, min(H, r0 + 20)):
        for x in range(0, min(W, max(rnd(column), 0))):
            p = cv[y][x]
            r = min(w8(p >> 11, 5) * 0.66 + 62.56, 255); g = min(w8((p >> 5) & 63, 6) * 0.66 + 6.12, 255); b = min(w8(p & 31, 5) * 0.66 + 3.4, 255)
            cv[y][x] = (int(r) >> 3) << 11 | (int(g) >> 2) << 5 | (int(b) >> 3)
for text, ink, ly, hi in lines:
    w = sum(glyphs[ch][2] for ch in text if ch in glyphs)
    t = rnd(ly + 10 + 5.76 - baseline)
    x = rnd(column * 0.5 - w * 0.5)
    for ch in text:
        if ch not in glyphs: continue
        gx, gy, gw, gh = glyphs[ch]
        if ch != ' ' and gw and gh:
            for r in range(gh):
                for c in range(gw):
                    sx, sy = gx + c, gy + r
                    if not (0 <= sx < W8 and 0 <= sy < 6): continue
                    v = mask[sy * W8 + sx]
                    tx, ty = x + c, t + r
                    if v and 0 <= tx < W and 0 <= ty < H:
                        s = (max(v - ink[0], 0) >> 3) << 11 | (max(v - ink[1], 0) >> 2) << 5 | (max(v - ink[2], 0) >> 3)
                        if s: cv[ty][tx] = sub(cv[ty][tx], s)
        x += gw
out = bytearray()
for y in range(H):
    for x in range(W):
        p = cv[y][x]
        out += bytes((w8(p >> 11, 5), w8((p >> 5) & 63, 6), w8(p & 31, 5), 255))
print(hashlib.sha256(bytes(out)).hexdigest())
