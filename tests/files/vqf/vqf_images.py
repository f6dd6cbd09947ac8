"""Writes VQF images for the tests and seeds (run with /usr/bin/python3 and numpy).

Every image holds pixel (x, y) = 250 + x + 10 * y (+ 0.5 for the real formats) and a
header whose fields carry recognisable values; make(folder) writes the whole set.
"""
import struct
import sys

import numpy as np

FORMATS = {0: "<i2", 1: "<i4", 2: "<f4", 3: "<f8"}


def header(ident=b"Vyra Public Image Format", image_type=2, pixel_format=2, width=4, height=3, camera=b"Cam X"):
    h = bytearray(892)
    h[0:len(ident)] = ident
    struct.pack_into("<4H", h, 40, image_type, pixel_format, width, height)
    for offset, text in [(120, camera), (152, b"CP-1"), (184, b"SN-2"), (224, b"Lens 25"), (256, b"LP-3"),
                         (288, b"LS-4"), (320, b"Filter A"), (352, b"FP-5"), (384, b"FS-6")]:
        h[offset:offset + len(text)] = text
    struct.pack_into("<2f", h, 216, 253.15, 423.15)
    struct.pack_into("<7f", h, 480, 0.97, 4.0, 291.0, 292.0, 0.55, 0.93, 0.88)
    struct.pack_into("<2f", h, 512, 296.0, 0.75)
    struct.pack_into("<h", h, 584, 2023)
    for offset, value in [(588, 11), (592, 28), (596, 9), (600, 8), (604, 7)]:
        h[offset] = value
    struct.pack_into("<H", h, 608, 654)
    return bytes(h)


def pixels(pixel_format=2, width=4, height=3):
    y, x = np.meshgrid(np.arange(height), np.arange(width), indexing="ij")
    values = 250 + x + 10 * y + (0.5 if pixel_format >= 2 else 0)
    return values.astype(FORMATS[pixel_format]).tobytes()


def make(folder):
    for fmt, name in FORMATS.items():
        with open(f"{folder}/format{fmt}.vqf", "wb") as f:
            f.write(header(pixel_format=fmt) + pixels(fmt))
    with open(f"{folder}/vqf_id_signal.vqf", "wb") as f:
        f.write(header(ident=b"VQF Public Image Format\0", image_type=4, camera=b"") + pixels())
    with open(f"{folder}/short_pixels.vqf", "wb") as f:
        f.write(header() + pixels()[:-1])
    with open(f"{folder}/huge_size.vqf", "wb") as f:
        f.write(header(width=65535, height=65535) + pixels())


if __name__ == "__main__":
    make(sys.argv[1])
