#!/usr/bin/env python3
"""Writes the 21 built-in palette files into qml/palettes/.

Run from anywhere: python3 sdk/reduce/src/palette/make_builtin_palettes.py
The colours are this program's own, drawn from a few hand-picked gradient stops per
palette. The byte counts of every file are fixed (stored documents name these palettes,
and the loader's table is checked against them), so the text forms are padded with
comment lines to their length.
"""
import colorsys
import os
import struct

import numpy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                   "qml", "palettes")

SPECIAL_NAMES = ["overflow", "segmentationAbove", "underflow", "segmentationBelow", "above",
                 "clipOverflow", "below", "clipUnderflow", "isotherm1", "isotherm2",
                 "clipWarning", "imageROI"]


def ramp(stops):
    """256 colours interpolated linearly between (index, (r, g, b)) stops."""
    out = []
    for i in range(256):
        for (a, ca), (b, cb) in zip(stops, stops[1:]):
            if a <= i <= b:
                t = 0.0 if b == a else (i - a) / (b - a)
                out.append(tuple(int(round(x + (y - x) * t)) for x, y in zip(ca, cb)))
                break
    assert len(out) == 256
    return out


def rasterize(stops):
    """The colours the palette draws from its stops (single precision, truncated), so
    that a palette with stops redraws to the colours it was stored with."""
    f32 = numpy.float32
    out = [(0, 0, 0)] * 256
    for (a, ca), (b, cb) in zip(stops, stops[1:]):
        for k in range(max(a, 0), min(b - 1, 255) + 1):
            out[k] = tuple(int(f32(f32(y - x) / f32(b - a)) * f32(k - a) + f32(x))
                           for x, y in zip(ca, cb))
        for pos, c in ((a, ca), (b, cb)):
            if 0 <= pos <= 255:
                out[pos] = c
    return out


def hue(h, v=1.0, s=1.0):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return (int(round(r * 255)), int(round(g * 255)), int(round(b * 255)))


def bands(n, value_from, value_to, last=None):
    """n hue bands of equal width, each a flat colour, brightening from band to band."""
    out = []
    for i in range(256):
        k = min(i * n // 256, n - 1)
        v = value_from + (value_to - value_from) * k / max(n - 1, 1)
        out.append(hue(k / n, v))
    if last:
        out[-(256 // n):] = [last] * (256 // n)
    return out


def rainbow_times(times, low=(8, 8, 8), high=(248, 248, 248)):
    out = []
    for i in range(256):
        t = i / 255.0
        h = (t * times) % 1.0 * 0.8
        v = 0.15 + 0.85 * t
        out.append(hue(0.66 - h, v, 1.0 - 0.6 * t * t))
    out[0], out[255] = low, high
    return out


def specials(analysis):
    cols = {"overflow": (255, 255, 255), "segmentationAbove": (255, 0, 0),
            "underflow": (0, 0, 0), "segmentationBelow": (0, 0, 255),
            "above": (255, 128, 0), "clipOverflow": (160, 0, 0), "below": (0, 128, 255),
            "clipUnderflow": (0, 0, 160), "isotherm1": (0, 255, 0),
            "isotherm2": (255, 0, 255), "clipWarning": (160, 0, 160),
            "imageROI": (255, 255, 0)}
    items = [(n, cols[n]) for n in SPECIAL_NAMES]
    if analysis:
        items.append(("analysis", (0, 255, 255)))
    return items


def binary(colors, stops=None, special=None, roi=None, title=None):
    out = bytearray()
    for c in colors:
        out += bytes(c)
    if stops is None:
        return bytes(out)
    out += b"\x01" + struct.pack("<i", len(stops))
    for pos, c in stops:
        out += struct.pack("<i", pos) + bytes(c)
    out += b"_ZQXPAL_" + b"\x01\x00"
    out += struct.pack("<I", len(special))
    for name, c in special:
        out += struct.pack("<II", 11 + len(name), len(name)) + name.encode() + bytes(c)
    out += struct.pack("<I", 1)
    out += struct.pack("<II", 12 + 3 + 3 * len(roi), 3) + b"roi" + struct.pack("<I", len(roi))
    for c in roi:
        out += bytes(c)
    tags = [("title", title)] if title else []
    out += struct.pack("<I", len(tags))
    for name, value in tags:
        out += struct.pack("<II", 12 + len(name) + len(value), len(name)) + name.encode()
        out += struct.pack("<I", len(value)) + value.encode()
    return bytes(out)


def with_extension(colors, title, stops=(), analysis=False, roi=None):
    sp = specials(analysis)
    d = dict(sp)
    return binary(colors, list(stops), sp, roi or [d["isotherm1"], d["isotherm2"]], title)


def ycrcb(c):
    r, g, b = (x / 255.0 for x in c)
    y = 16 + 65.481 * r + 128.553 * g + 24.966 * b
    cb = 128 - 37.797 * r - 74.203 * g + 112.0 * b
    cr = 128 + 112.0 * r - 93.786 * g - 18.214 * b
    return tuple(int(round(min(max(v, 16), 240))) for v in (y, cr, cb))


def pad(text, size):
    data = text.encode()
    assert len(data) <= size, (len(data), size)
    filler = b""
    while len(data) + len(filler) < size:
        room = size - len(data) - len(filler)
        line = b"#" + b"-" * (min(room, 72) - 2) + b"\n" if room >= 2 else b"\n"
        filler += line
    return data + filler


def sectioned(name, count, stops, size):
    cols = [ramp(stops)[round(i * 255 / (count - 1))] for i in range(count)]
    lines = ["[version]", "major=1", "minor=0", "name=" + name, "[noOfColors]", str(count),
             "[stretch]", "2", "[method]", "0", "[palette]"]
    lines += ["%d %d %d" % ycrcb(c) for c in cols]
    lines.append("[specialColors]")
    lines += ["%d %d %d" % c for c in [(255, 255, 255), (0, 0, 0), (255, 128, 0),
                                       (0, 128, 255), (0, 255, 0), (255, 0, 255)]]
    return pad("\n".join(lines) + "\n", size)


def header_list(count, stops, size):
    cols = [ramp(stops)[round(i * 255 / (count - 1))] for i in range(count)]
    lines = ["# Greyred: grey rising into red", "7, 120"]
    lines += ["%d %d %d" % c for c in [(0, 255, 0), (255, 0, 255), (0, 255, 255),
                                       (0, 0, 160), (160, 0, 0), (0, 0, 255),
                                       (128, 128, 128)]]
    lines += ["%d %d %d" % c for c in cols]
    return pad("\n".join(lines) + "\n", size)


def stops_for(points):
    return [(p, c) for p, c in points]


def main():
    os.makedirs(OUT, exist_ok=True)
    rainbow = [(0, (0, 0, 0)), (40, (0, 0, 200)), (80, (0, 200, 230)), (120, (0, 200, 0)),
               (160, (240, 240, 0)), (190, (255, 140, 0)), (220, (230, 0, 0)),
               (240, (255, 100, 200)), (255, (250, 250, 250))]
    s12345 = [(0, (0, 0, 0)), (32, (40, 0, 120)), (64, (0, 60, 220)), (96, (0, 180, 200)),
              (128, (0, 200, 60)), (160, (220, 220, 0)), (192, (255, 120, 0)),
              (224, (230, 30, 30)), (256, (255, 255, 255))]
    shc = [(0, (0, 0, 0)), (36, (60, 0, 160)), (72, (0, 80, 255)), (108, (0, 220, 200)),
           (144, (40, 230, 40)), (180, (255, 230, 0)), (216, (255, 40, 0)),
           (255, (252, 240, 240))]
    roi16 = [hue(i / 16.0, 1.0 if i % 2 == 0 else 0.7) for i in range(16)]
    files = {
        "1234.rpal": binary(ramp([(0, (0, 0, 0)), (64, (0, 0, 230)), (128, (0, 210, 0)),
                                  (192, (230, 0, 0)), (255, (250, 250, 245))])),
        "12345.pal": with_extension(rasterize(s12345),
                                    None, s12345, analysis=True),
        "Arctic.pal": sectioned("Arctic", 120, [(0, (0, 0, 40)), (90, (20, 60, 160)),
                                                (170, (80, 200, 230)), (255, (245, 250, 255))],
                                2037),
        "BlackHot.rpal": binary([(max(254 - i, 0),) * 3 for i in range(256)]),
        "Blue Lila Flame.pal": with_extension(
            ramp([(0, (0, 0, 70)), (90, (120, 60, 200)), (150, (200, 160, 235)),
                  (210, (150, 205, 255)), (255, (255, 255, 255))]), "Blue Lila Flame"),
        "Color Wheel 12.pal": with_extension(bands(12, 0.12, 1.0, (255, 255, 0)),
                                             "Color Wheel 12"),
        "Color Wheel 26.pal": binary([(127, 127, 127) if i % 10 == 9 else hue((i // 10) / 26.0)
                                      for i in range(256)]),
        "Color Wheel 6.pal": with_extension(bands(6, 0.12, 1.0, (255, 255, 0)), "Color Wheel 6"),
        "Double Rainbow.pal": with_extension(rainbow_times(2), "Double Rainbow"),
        "Fire and Ice.pal": binary(ramp([(0, (0, 0, 60)), (19, (20, 60, 170)), (20, (60, 60, 60)),
                                         (164, (200, 200, 200)), (165, (170, 0, 0)),
                                         (210, (255, 120, 0)), (255, (255, 247, 179))])),
        "Flames.pal": with_extension(
            ramp([(0, (0, 50, 20)), (40, (0, 40, 180)), (80, (130, 0, 170)), (120, (220, 0, 0)),
                  (160, (255, 140, 0)), (200, (255, 240, 0)), (230, (150, 210, 255)),
                  (255, (255, 170, 210))]), "Flames"),
        "QL Black Hot.pal": binary([(202 - i,) * 3 for i in range(96)] +
                                   ramp([(0, (0, 0, 0)), (96, (210, 0, 210)), (160, (230, 0, 0)),
                                         (210, (255, 140, 0)), (255, (255, 247, 179))])[96:]),
        "QL White Hot.pal": binary([(i,) * 3 for i in range(165)] +
                                   ramp([(0, (0, 0, 0)), (165, (255, 130, 0)),
                                         (255, (255, 247, 179))])[165:]),
        "Grayscale.rpal": binary([(i,) * 3 for i in range(256)]),
        "Greyred.pal": header_list(120, [(0, (20, 20, 20)), (150, (170, 170, 170)),
                                         (200, (200, 90, 90)), (255, (255, 0, 0))], 2151),
        "Ironbow.rpal": binary(ramp([(0, (0, 0, 0)), (60, (90, 0, 140)), (130, (210, 30, 40)),
                                     (200, (255, 200, 0)), (255, (255, 250, 235))])),
        "Lava.pal": sectioned("Lava", 240, [(0, (0, 0, 0)), (80, (120, 0, 0)),
                                            (160, (240, 90, 0)), (220, (255, 220, 0)),
                                            (255, (255, 255, 230))], 3645),
        "Neon Sin.pal": with_extension(
            [[(255, 20, 200), (20, 255, 60), (0, 230, 255), (255, 240, 0)][(i // 16) % 4]
             for i in range(256)], "Neon Sin"),
        "Rainbow High Contrast.rpal": with_extension(rasterize(shc), "Rainbow HC", shc,
                                                     analysis=True, roi=roi16),
        "Rainbow.pal": binary(ramp(rainbow)),
        "Triple Rainbow.pal": binary(rainbow_times(3, (0, 0, 0), (245, 245, 245))),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print("%6d %s" % (len(data), name))


if __name__ == "__main__":
    main()
