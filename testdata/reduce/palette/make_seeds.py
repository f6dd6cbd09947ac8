#!/usr/bin/env python3
"""Writes the fuzz seeds of the palette readers into this folder (see README.md)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def colors():
    return b"".join(bytes((k, 255 - k, 0x80)) for k in range(256))


def ext(specials, palettes, tags, major=1):
    out = b"_ZQXPAL_" + bytes((major, 0)) + struct.pack("<I", len(specials))
    for name, rgb in specials:
        out += struct.pack("<II", 11 + len(name), len(name)) + name + bytes(rgb)
    out += struct.pack("<I", len(palettes))
    for name, cols in palettes:
        out += struct.pack("<II", 12 + len(name) + 3 * len(cols), len(name)) + name
        out += struct.pack("<I", len(cols)) + b"".join(bytes(c) for c in cols)
    out += struct.pack("<I", len(tags))
    for name, value in tags:
        out += struct.pack("<II", 12 + len(name) + len(value), len(name)) + name
        out += struct.pack("<I", len(value)) + value
    return out


def stops(n):
    return b"\x01" + struct.pack("<i", n) + b"".join(
        struct.pack("<i", k * 255 // max(n - 1, 1)) + bytes((k, k, k)) for k in range(n))


def main():
    full = colors() + stops(3) + ext([(b"clipWarning", (1, 2, 3)), (b"isotherm1", (4, 5, 6))],
                                     [(b"roi", [(7, 8, 9), (10, 11, 12)])],
                                     [(b"title", b"Seed")])
    seeds = {
        "binary_full.pal": full,
        "binary_colors_only.pal": colors(),
        "binary_truncated.pal": full[:800],
        "binary_wrong_magic.pal": colors() + stops(2) + b"_ZQXPAX_" + full[-40:],
        "binary_huge_counts.pal": colors() + stops(0) + b"_ZQXPAL_\x01\x00" +
                                  struct.pack("<III", 511, 0xFFFFFFF0, 600),
        "binary_zero_sizes.pal": colors() + stops(0) + b"_ZQXPAL_\x01\x00" +
                                 struct.pack("<III", 3, 0, 1) + b"a\x01\x02\x03",
        "binary_far_stops.pal": colors() + b"\x01" + struct.pack("<i", 3) +
                                struct.pack("<i", -2**31) + b"\x01\x01\x01" +
                                struct.pack("<i", 128) + b"\x02\x02\x02" +
                                struct.pack("<i", 2**31 - 1) + b"\x03\x03\x03",
        "short.pal": b"\x90" * 700,
        "comma.pal": "".join("%d , %d , %d\n" % (k, k, 255 - k) for k in range(200)).encode(),
        "blank.pal": "# blank list\n" + "".join("%d %d %d\r\n" % (k, 0, k) for k in range(256)),
        "header.pal": "7, 120\n" + "".join("%d %d %d\n" % (k, k, k) for k in range(127)),
        "header_negative.pal": "-3, 5\n" + "".join("%d, %d, %d\n" % (k, 9, k) for k in range(9)),
        "sectioned.pal": "[version]\nmajor=1\nname=Seed\n[noOfColors]\n0x10\n[palette]\n" +
                         "".join("%d 128 128\n" % (16 + k * 14) for k in range(16)) +
                         "[specialColors]\n" + "".join("%d 0 0\n" % k for k in range(8)),
        "long_line.pal": "#" + "x" * 2000 + "\n1 2 3\n",
        "palette.xml": "<qzrPalette version=\"1.0\"><palette>" +
                       "<color r=\"1\" g=\"2\" b=\"3\"/>" * 256 + "</palette><stops>" +
                       "<stop position=\"0\" r=\"0\" g=\"0\" b=\"0\"/>"
                       "<stop position=\"255\" r=\"255\" g=\"255\" b=\"255\"/></stops>"
                       "<specialColors><specialColor name=\"imageROI\" r=\"9\" g=\"9\" b=\"9\"/>"
                       "</specialColors><specialPalettes><specialPalette name=\"roi\">"
                       "<color r=\"1\" g=\"1\" b=\"1\"/></specialPalette></specialPalettes>"
                       "<tags><tag name=\"title\" value=\"Seed\"/></tags></qzrPalette>\n",
        "palette_255.xml": "<qzrPalette version=\"1.0\"><palette>" +
                           "<color r=\"1\"/>" * 255 + "</palette></qzrPalette>\n",
        "palette_version_2.xml": "<qzrPalette version=\"2.0\"><palette/></qzrPalette>\n",
        "wrong_root.xml": "<QzrPalette version=\"1.0\"><palette/></QzrPalette>\n",
    }
    for name, data in seeds.items():
        if isinstance(data, str):
            data = data.encode()
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
