#!/usr/bin/python3
"""Writes the tiny TrueType faces of the glyph coverage tests into
tests/data/pack/glyphs/ (needs python3-fonttools; run with the system python).

  cover.ttf  (3,1) format 4: A drawn, B mapped to an empty glyph, C unmapped
  ucs4.ttf   only (3,10) format 12: U+1F600 drawn
  uvs.ttf    (3,1) format 4 with A drawn, and a format 14 table for A + VS1
"""
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

OUT = Path(__file__).resolve().parent.parent / "tests" / "data" / "pack" / "glyphs"


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((400, 700))
    pen.lineTo((400, 0))
    pen.closePath()
    return pen.glyph()


def face(path, cmap, uvs=None, keep=None):
    fb = FontBuilder(1000, isTTF=True)
    order = [".notdef", "full", "empty"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap, uvs=uvs)
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "full": box(), "empty": TTGlyphPen(None).glyph()})
    fb.setupHorizontalMetrics({n: (500, 0) for n in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Coverage", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    if keep:
        table = fb.font["cmap"]
        table.tables = [t for t in table.tables if (t.platformID, t.platEncID, t.format) in keep]
    fb.save(str(path))


OUT.mkdir(parents=True, exist_ok=True)
face(OUT / "cover.ttf", {0x41: "full", 0x42: "empty"})
face(OUT / "ucs4.ttf", {0x1F600: "full"}, keep={(3, 10, 12)})
face(OUT / "uvs.ttf", {0x41: "full"}, uvs=[(0x41, 0xFE00, None)])
