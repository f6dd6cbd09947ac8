"""Writes the ROI list fixtures of this folder (run from anywhere with python3).

Each binary file follows the "SROI" layout of its version: little-endian, packed, bools
one byte, the name 128 bytes NUL-padded.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def name(text):
    return text.encode()[:128].ljust(128, b"\0")


def header(major, minor, count, width=0, height=0, color=0, palette=0):
    out = b"SROI" + bytes([major, minor])
    if (major, minor) >= (1, 3):
        out += struct.pack("<II", width, height)
    if (major, minor) >= (1, 5):
        out += struct.pack("<Ii", color, palette)
    return out + struct.pack("<I", count)


def record(v, text, rtype, points=None, rect=None, color=0x00FF00, size=(0, 0), iso=None):
    out = name(text) + struct.pack("<?I", True, 2)
    if v >= (1, 4):
        out += struct.pack("<II", *size)
    if v[0] == 1:
        out += struct.pack("<I", len(points)) + b"".join(struct.pack("<dd", x, y) for x, y in points)
    else:
        out += struct.pack("<iiii", *rect)  # top, left, bottom, right
    out += struct.pack("<I", color)
    if v >= (1, 5):
        out += struct.pack("<i", 3)
    out += struct.pack("<I", rtype)
    if v[0] == 1:
        out += struct.pack("<?", True)
    out += struct.pack("<d", 0.95)
    if v >= (0, 1):
        out += struct.pack("<?d", True, 2.5)
    if v[0] == 1:
        out += struct.pack("<dI??BB", 0.0, 1, True, False, 10, 200)
        if v == (1, 0):
            out += struct.pack("<dd", *iso)
        else:
            out += b"".join(struct.pack("<dd", lo, hi) for lo, hi in iso)
        if v >= (1, 2):
            out += struct.pack("<dd", 0.25, 0.75)
    return out


def write(file, data):
    with open(os.path.join(HERE, file), "wb") as f:
        f.write(data)


box = [(21, 11), (41, 11), (41, 31), (21, 31)]
eight = [(i, 10 * i + 5) for i in range(8)]
write("v0_2_rect.sroi", header(0, 2, 1) + record((0, 2), "Old box", 0, rect=(10, 20, 30, 40)))
write("v0_0_rect.sroi", header(0, 0, 1) + record((0, 0), "Oldest", 0, rect=(1, 2, 3, 4)))
write("v1_0_isotherm.sroi",
      header(1, 0, 1) + record((1, 0), "Iso", 7, points=[], iso=(12.5, 40.0)))
write("v1_3_polygon.sroi",
      header(1, 3, 2, 320, 240) + record((1, 3), "Poly", 5, points=[(11, 11), (51, 21), (31, 61)], iso=eight)
      + record((1, 3), "Box", 0, points=box, iso=eight))
write("v1_5_two.sroi",
      header(1, 5, 2, 160, 120, 0x112233, 4)
      + record((1, 5), "Box", 0, points=box, size=(160, 120), iso=eight)
      + record((1, 5), "A" * 130, 3, points=[(6, 6)], size=(160, 120), iso=eight))
write("count_257.sroi", header(1, 5, 257, 10, 10))
write("truncated.sroi", (header(1, 5, 2, 160, 120) + record((1, 5), "Box", 0, points=box, iso=eight))[:-9])
write("huge_points.sroi", header(1, 4, 1, 8, 8) + name("P") + struct.pack("<?III", True, 0, 8, 8)
      + struct.pack("<I", 0xFFFFFFF0))
