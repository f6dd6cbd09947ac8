#!/usr/bin/python3
"""Writes the fuzz seeds of this folder (run it here): SAF headers and tag dictionaries."""
import struct

PAD_TEXTS = [b"The pad tag is used to    ", b"reserve space for newly   ", b"added tags which limits   ",
             b"the need for file rewrites", b"and improves performance  "]


def pad_block(size):
    r, k = size % 40, size // 40
    lines = []
    full = (k - 1 if k else 0) if r < 15 else k
    for i in range(full):
        lines.append(b"saf_padding " + PAD_TEXTS[i % 5] + b"\r\n")
    if r < 15 and k:
        lines.append(b"saf_padding " + PAD_TEXTS[full % 5] + b" " * r + b"\r\n")
    elif r >= 15:
        lines.append(b"saf_padding " + PAD_TEXTS[full % 5][: r - 14] + b"\r\n")
    return b"".join(lines)


def string(s):
    return struct.pack("<I", len(s)) + s


def entry(name, flags, desc, singles, extra=b""):
    return string(name) + struct.pack("<H", flags) + string(desc) + bytes(singles) + extra


header = b"HdSize auto\r\nKeyWrd IMG\r\ngroup Data Tags\r\nxPixls 4\r\nyPixls 2\r\n"
open("padded.saf", "wb").write(header + pad_block(2048) + b"DATA\r\n" + bytes(range(16)))

entries = [
    entry(b"Coeff%d%_%d%", 0x2010, b"coefficients", [13, 0, 1, 0], struct.pack("<dd", -1.5, 2.5)),
    entry(b"Mode", 0x4001, b"text", [3, 0, 0, 1], struct.pack("<I", 2) + string(b"on") + string(b"off")),
    entry(b"Pos%3%", 0x2004, b"ints", [6, 7, 2, 2], struct.pack("<qq", -3, 9)),
]
open("tags.tagf", "wb").write(b"TAGF" + bytes([3]) + struct.pack("<I", len(entries)) + b"".join(entries))
open("tags_v0.tagf", "wb").write(b"TAGF" + bytes([0]) + struct.pack("<I", 1) + entry(b"Old", 1, b"v0", []))
open("truncated.tagf", "wb").write(b"TAGF" + bytes([3]) + struct.pack("<I", 5) + entries[0][:-5])
open("tags.xml", "w").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<TagFile>\n'
    '  <TagEntry Name="Note%d%" Description="a" DataType="Text" UseNumericBounds="false" LowBound="0"'
    ' HighBound="0" TextValuesMode="Use As Bounds" Category="Comment Tags" WriteMode="Read Only"'
    ' Units="Kelvin" Location="Include"><TextValue>x</TextValue></TagEntry>\n'
    '  <TagEntry Name="Range" DataType="Flt32" UseNumericBounds="true" LowBound="-1e300" HighBound="1e-5"/>\n'
    '</TagFile>\n')
