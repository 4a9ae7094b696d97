#!/usr/bin/env python3
"""An independent reader of replay files and action-entries blocks.

Usage: oracle.py block FILE | oracle.py file FILE. Prints one line per
entry (and per segment, checkpoint and battle of a file) in the form the
test renders from the program's own reader."""
import json
import struct
import sys

# tag -> field forms, in wire order
ACTIONS = {
    1: "ii", 2: "u", 3: "", 4: "", 5: "", 6: "f", 7: "", 8: "f", 51: "", 52: "", 53: "",
    9: "u", 10: "u", 11: "", 12: "", 13: "ut", 14: "ut", 15: "", 16: "u", 17: "uu", 18: "u",
    19: "", 20: "uu", 21: "uu", 22: "uu", 23: "u", 24: "u", 25: "u", 26: "u", 27: "u", 28: "u",
    29: "", 30: "uo", 31: "u", 32: "uof", 33: "uuf", 34: "us", 35: "u", 36: "", 37: "", 38: "",
    39: "", 40: "", 41: "uf", 42: "uf", 43: "x", 44: "us", 45: "uu", 46: "", 47: "", 54: "",
    48: "fffffffu", 50: "b", 55: "xx", 56: "uf", 57: "", 58: "",
}
ACTS = {1: "ss", 2: "s", 3: "", 4: "u", 11: "uu", 5: "", 6: "", 7: "", 8: "", 9: "f", 10: "",
        12: "", 13: "uf"}


class Cur:
    def __init__(self, b):
        self.b, self.p = b, 0

    def u(self):
        v, k = 0, 0
        while True:
            c = self.b[self.p]
            self.p += 1
            v |= (c & 127) << (7 * k)
            if c < 128:
                return v & (2**64 - 1)
            k += 1

    def i(self):
        n = self.u()
        return (n >> 1) ^ -(n & 1)


def fields(c, forms, out):
    for f in forms:
        if f == "i":
            out.append(c.i())
        elif f == "u":
            out.append(c.u() & 0xFFFFFFFF)
        elif f == "f":
            out.append(c.u())
        elif f == "s":
            out += [c.u(), c.u() & 255]
        elif f == "o":
            if c.u():
                out += [1, c.u(), c.u() & 255]
            else:
                out.append(0)
        elif f == "t":
            if c.u():
                out += [1, c.u() & 0xFFFFFFFF]
            else:
                out.append(0)
        elif f == "x":
            n = c.u()
            out.append(c.b[c.p:c.p + n].hex())
            c.p += n
        elif f == "b":
            kind = c.u()
            out.append("act%d" % kind)
            fields(c, ACTS[kind], out)


def block(b):
    assert b[0] == 1
    c = Cur(b[1:])
    lines, stretch = [], 0
    for _ in range(c.u()):
        stretch = (stretch + c.i()) % 2**64
        ask = c.u()
        out = [stretch, ask]
        if c.u() == 0:
            tag = c.u()
            out.append("A%d" % tag)
            fields(c, ACTIONS[tag], out)
        else:
            kind = c.u()
            out.append("R%d" % kind)
            if kind == 32:
                out += [c.u(), c.u()] + [c.u() for _ in range(5)]
            elif kind == 33:
                out.append(c.u())
            elif kind == 34:
                out += [c.u(), c.u()]
                form = c.u()
                out.append(form)
                if form in (1, 2):
                    out += [c.u(), c.u()]
            elif kind == 35:
                out += [c.u() for _ in range(6)]
            elif kind == 36:
                lo, hi = c.u(), c.u()
                out.append(lo | (hi << 32))
        lines.append(" ".join(str(x) for x in out))
    assert c.p == len(c.b)
    return lines


def replay(b):
    assert b[:4] == b"MVRP" and struct.unpack_from("<I", b, 4)[0] == 1
    p, lines, count = 8, [], 0
    while p + 5 <= len(b):
        kind, n = struct.unpack_from("<BI", b, p)
        if p + 5 + n > len(b) or kind == 0 or kind > 5:
            break
        pay = b[p + 5:p + 5 + n]
        if kind == 1:
            lines.append("header " + json.loads(pay)["morvek"])
        elif kind in (2, 3):
            stretch, ask, day, h = struct.unpack_from("<QIQQ", pay, 0)
            if kind == 3:
                count = 0
                lines.append("segment %d %d %d %d" % (stretch, ask, day, h))
            else:
                count += 1
                lines.append("%d %d R36 %d" % (stretch, ask, h))
                lines.append("checkpoint %d %d %d %d at %d" % (stretch, ask, day, h, count))
        elif kind == 4:
            entries = block(pay)
            count += len(entries)
            lines += entries
        elif kind == 5:
            lines.append("battle %d %d" % (count, json.loads(pay)["ordinal"]))
        p += 5 + n
    lines.append("end %d" % p)
    return lines


if __name__ == "__main__":
    data = open(sys.argv[2], "rb").read()
    print("\n".join(block(data) if sys.argv[1] == "block" else replay(data)))
