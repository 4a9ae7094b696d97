#!/usr/bin/env python3
"""Writes the terrain picture fixtures into the folder given, with nothing
but zlib and struct, so the reader is tested against PNGs that our own
encoder did not make.

The good pictures paint cell (x, y) with the default colour of the code
(x + 3 * y) % 16; the test checks every decoded grid against that rule."""
import struct
import sys
import zlib
from pathlib import Path

KINDS = [
    (0x8f, 0xd0, 0xe0), (0x3a, 0x7f, 0xbf), (0x1d, 0x4f, 0x8a), (0xc8, 0x3a, 0x1a),
    (0xb0, 0x88, 0x50), (0x9c, 0xc4, 0x6a), (0x6f, 0xa8, 0x4a), (0xc9, 0xb5, 0x6a),
    (0x5f, 0x7a, 0x4a), (0x3d, 0x4f, 0x32), (0xe6, 0xd2, 0x8a), (0xa0, 0x70, 0x4a),
    (0x8a, 0x8a, 0x80), (0x4a, 0x3a, 0x33), (0xf0, 0xf4, 0xf8), (0xc8, 0xd8, 0xe8),
]
SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGB, RGBA, GREY, GREY_ALPHA, INDEXED = 2, 6, 0, 4, 3


def code(x, y, mod=16):
    return (x + 3 * y) % mod


def chunk(kind, data, crc=None):
    c = zlib.crc32(kind + data) if crc is None else crc
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", c & 0xFFFFFFFF)


def ihdr(w, h, depth, colour, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))


def pack_row(values, depth):
    """Samples of one row at the bit depth, most significant bits first."""
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    out, acc, bits = bytearray(), 0, 0
    for v in values:
        acc = (acc << depth) | v
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def scanlines(w, h, sample, depth, interlace):
    """Filter-0 scanlines; sample(x, y) gives the pixel's samples."""
    if not interlace:
        passes = [(0, 0, 1, 1)]
    else:
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = bytearray()
    for x0, y0, dx, dy in passes:
        xs = range(x0, w, dx)
        for y in range(y0, h, dy):
            if not len(xs):
                continue
            raw.append(0)
            raw += pack_row([s for x in xs for s in sample(x, y)], depth)
    return bytes(raw)


def png(w, h, depth, colour, sample, interlace=0, before_idat=b"", after_idat=b""):
    data = zlib.compress(scanlines(w, h, sample, depth, interlace), 9)
    return (SIGNATURE + ihdr(w, h, depth, colour, interlace) + before_idat + chunk(b"IDAT", data) + after_idat
            + chunk(b"IEND", b""))


def rgb(w, h, colour_of=lambda x, y: KINDS[code(x, y)], **kw):
    return png(w, h, 8, RGB, colour_of, **kw)


def indexed(w, h, depth):
    n = 1 << depth if depth < 8 else 16
    plte = chunk(b"PLTE", b"".join(bytes(KINDS[i]) for i in range(n)))
    return png(w, h, depth, INDEXED, lambda x, y: [code(x, y, n)], before_idat=plte)


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    files = {}
    files["rgb50.png"] = rgb(50, 50)
    files["rgb100x50.png"] = rgb(100, 50)
    files["rgb50x200.png"] = rgb(50, 200)
    files["rgb64.png"] = rgb(64, 64)
    files["grey64.png"] = png(64, 64, 8, GREY, lambda x, y: [x])
    files["grey_alpha50.png"] = png(50, 50, 8, GREY_ALPHA, lambda x, y: [x, 255])
    files["grey_trns50.png"] = png(50, 50, 8, GREY, lambda x, y: [x], before_idat=chunk(b"tRNS", b"\x00\x07"))
    for depth in (1, 2, 4, 8):
        files[f"indexed{depth}.png"] = indexed(50, 50, depth)
    files["interlaced50.png"] = rgb(50, 50, interlace=1)
    # High bytes are the colours, low bytes 0xff: only the high byte may count.
    files["rgb16.png"] = png(50, 50, 16, RGB, lambda x, y: [c << 8 | 0xFF for c in KINDS[code(x, y)]])
    files["rgba50.png"] = png(50, 50, 8, RGBA, lambda x, y: list(KINDS[code(x, y)]) + [255])
    files["alpha254.png"] = png(50, 50, 8, RGBA,
                                lambda x, y: list(KINDS[code(x, y)]) + [254 if (x, y) == (7, 3) else 255])
    # A transparent colour makes an RGB picture RGBA: coastal water (code 1)
    # becomes alpha 0 wherever it stands.
    files["rgb_trns50.png"] = rgb(50, 50, before_idat=chunk(b"tRNS", struct.pack(">HHH", *KINDS[1])))
    # Palette entry 1 (coastal water) fully transparent.
    plte = chunk(b"PLTE", b"".join(bytes(k) for k in KINDS))
    files["indexed_trns50.png"] = png(50, 50, 8, INDEXED, lambda x, y: [code(x, y)],
                                      before_idat=plte + chunk(b"tRNS", b"\xff\x00"))
    wrong = (0x60, 0xa0, 0x40)
    files["wrong20.png"] = rgb(50, 50, lambda x, y: wrong if y == 10 and 5 <= x < 25 else KINDS[code(x, y)])
    files["wrong10.png"] = rgb(
        50, 50, lambda x, y: (1, 2, 3 + x) if y == 20 and x < 10 else KINDS[code(x, y)])
    files["text.png"] = b"title = \"not a picture\"\n" * 4
    whole = rgb(50, 50)
    idat = whole.index(b"IDAT")
    files["cut_idat.png"] = whole[: idat + 4 + 40]
    bad_crc = bytearray(whole)
    bad_crc[8 + 8 + 13] ^= 0xFF  # the IHDR's CRC
    files["bad_crc.png"] = bytes(bad_crc)
    # A header claiming 50,000 x 50,000 cells, in sixty-odd bytes.
    files["huge_ihdr.png"] = (SIGNATURE + ihdr(50000, 50000, 8, RGB) + chunk(b"IDAT", zlib.compress(b""))
                              + chunk(b"IEND", b""))
    # An animated picture: the default image is the first frame.
    actl = chunk(b"acTL", struct.pack(">II", 2, 0))
    fctl0 = chunk(b"fcTL", struct.pack(">IIIIIHHBB", 0, 50, 50, 0, 0, 1, 10, 0, 0))
    fctl1 = chunk(b"fcTL", struct.pack(">IIIIIHHBB", 1, 50, 50, 0, 0, 1, 10, 0, 0))
    second = zlib.compress(scanlines(50, 50, lambda x, y: (1, 2, 3), 8, 0))
    fdat = chunk(b"fdAT", struct.pack(">I", 2) + second)
    files["apng50.png"] = rgb(50, 50, before_idat=actl + fctl0, after_idat=fctl1 + fdat)
    # 64 MiB of zeros behind a compressed text chunk, before the image.
    bomb = chunk(b"zTXt", b"Comment\x00\x00" + zlib.compress(bytes(64 << 20), 9))
    files["ztxt_bomb50.png"] = rgb(50, 50, before_idat=bomb)
    for name, data in files.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1])
