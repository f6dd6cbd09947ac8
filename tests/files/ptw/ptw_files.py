#!/usr/bin/python3
"""PTW files for the reader's tests, and a walker over the files the writer makes.

  ptw_files.py write DIR
      writes the fixtures the writer never makes (see FIXTURES below).
  ptw_files.py walk FILE WIDTH HEIGHT FRAMES PRESET...
      checks the main header the writer stores (sizes, preset count and the fixed byte
      runs), and that frame f sits at mainHeaderSize + f * frameSizeWords * 2 with preset
      PRESET[f % n] + 1 at byte 277, f at 292 and the scene behind its 1016-byte header:
      pixel (x, y) of frame f is (x * 3 + y * 7 + f * 11) mod 16384. Prints "ok" or the first
      difference (exit 1).
Only struct and numpy.
"""
import struct
import sys

import numpy as np

RUNS = {
    243: bytes.fromhex("00001720e43f"),
    1919: bytes.fromhex("010100000101"),
    2073: bytes.fromhex("ffffffff1e32fa0000fffffffffcdc140000fffffffffa1e1e0000ffff14"),
    2131: bytes.fromhex("6464ff0001000000" + "01"),
}


def scene(frame, width, height):
    y, x = np.mgrid[0:height, 0:width]
    return ((x * 3 + y * 7 + frame * 11) % 16384).astype("<u2")


def main_header(version, width, height, frames, presets=1, main_size=3476, preset_size=0, pixels=None,
                fhs=1016, camera=b"", date=(2024, 3, 5), cal=None):
    h = bytearray(3476)
    h[0:5] = b"PTW\0\0"
    h[5:5 + len(version)] = version
    ppf = width * height if pixels is None else pixels
    struct.pack_into("<IIIII", h, 11, main_size, fhs, width * height + fhs // 2, ppf, frames)
    struct.pack_into("<hBB", h, 35, date[0], date[2], date[1])
    h[44:44 + len(camera)] = camera
    struct.pack_into("<HH", h, 377, width, height)
    struct.pack_into("<f", h, 403, 0.02)
    struct.pack_into("<f", h, 407, 0.001)
    struct.pack_into("<H", h, 2935, presets)
    struct.pack_into("<I", h, 2937, preset_size)
    if cal:
        struct.pack_into("<IIII", h, 3028, 52, cal[0], 1000, 60000)
    return h


def frame_header(preset_number, counter, hour=10, irig=None):
    f = bytearray(1016)
    f[80], f[81], f[82], f[83] = 30, hour, 12, 15
    f[160] = 3
    struct.pack_into("<H", f, 161, 250)
    f[277] = preset_number
    struct.pack_into("<f", f, 288, 0.0015)
    struct.pack_into("<Q", f, 292, counter)
    if irig:
        flags, day, year = irig
        f[309] = flags
        struct.pack_into("<H", f, 310, day)
        f[312], f[313], f[314] = 8, 9, 10
        struct.pack_into("<I", f, 315, 123456)
        f[319] = year
    return f


def movie(header, frames, width, height, value=None):
    out = bytearray(header)
    for k, fh in enumerate(frames):
        out += fh
        pixels = scene(k, width, height) if value is None else np.full((height, width), value, "<u2")
        out += pixels.tobytes()
    return out


def write(directory):
    w, h = 4, 3
    files = {}
    # Version 5.10: one member of a file set, stored values kept whole.
    files["v510.ptw"] = movie(main_header(b"5.10", w, h, 2), [frame_header(0, 0), frame_header(0, 1)], w, h, 49443)
    # Version 6.00 with one preset and pixelsPerFrame 0: repaired; presets from byte 277.
    files["v600.ptw"] = movie(main_header(b"6.00", w, h, 2, pixels=0), [frame_header(0, 0), frame_header(1, 1)], w, h,
                              49443)
    # Three presets with preset records: records 1 and 2 give their integration times.
    head = main_header(b"6.00", w, h, 3, presets=3, main_size=3476 + 2 * 332, preset_size=332)
    for p in (1, 2):
        record = bytearray(332)
        struct.pack_into("<f", record, 276, 0.001 * (p + 1))
        head += record
    files["three.ptw"] = movie(head, [frame_header(p + 1, p) for p in range(3)], w, h)
    # IRIG times: day 45 of 2024, then the same without a year.
    files["irig.ptw"] = movie(main_header(b"6.00", w, h, 2),
                              [frame_header(1, 0, irig=(1, 45, 24)), frame_header(1, 1, irig=(5, 45, 24))], w, h)
    # A numbered set without its second member; equal counters: the lower member first.
    files["x_1.ptw"] = movie(main_header(b"6.00", w, h, 3, camera=b"first"),
                             [frame_header(0, c) for c in (0, 2, 4)], w, h)
    files["x_3.ptw"] = movie(main_header(b"6.00", w, h, 3, camera=b"third"),
                             [frame_header(0, c) for c in (1, 3, 4)], w, h)
    files["x.inc"] = b"HdSize auto\r\nIHFOV 1.25\r\nIVFOV 0.75\r\nDATA\r\n"
    # A field of view that is not a number.
    files["y.ptw"] = files["v600.ptw"]
    files["y.inc"] = b"HdSize auto\r\nIHFOV abc\r\nIVFOV 0.75\r\nDATA\r\n"
    for name, data in files.items():
        with open(f"{directory}/{name}", "wb") as out:
            out.write(data)


def fail(message):
    print(message)
    sys.exit(1)


def walk(path, width, height, frames, presets):
    data = open(path, "rb").read()
    n = max(presets) + 1
    if data[0:5] != b"YRD\0\0" or data[5:10] != b"6.00\0" or data[10] != 26:
        fail("signature, version or marker")
    mhs, fhs, fsw, ppf, count = struct.unpack_from("<IIIII", data, 11)
    want = (3476 if n <= 1 else 3476 + (n - 1) * 332, 1016, width * height + 508, width * height, frames)
    if (mhs, fhs, fsw, ppf, count) != want:
        fail(f"sizes {(mhs, fhs, fsw, ppf, count)} instead of {want}")
    if struct.unpack_from("<HI", data, 2935) != (n, 332 if n >= 2 else 0):
        fail("preset count or record size")
    if struct.unpack_from("<HHH", data, 377) != (width, height, 14):
        fail("width, height or bit resolution")
    for at, run in RUNS.items():
        if data[at:at + len(run)] != run:
            fail(f"byte run at {at}")
    for f in range(frames):
        start = mhs + f * fsw * 2
        if data[start + 277] != presets[f % len(presets)] + 1:
            fail(f"frame {f}: preset byte")
        if struct.unpack_from("<Q", data, start + 292)[0] != f:
            fail(f"frame {f}: counter")
        got = np.frombuffer(data, "<u2", width * height, start + 1016).reshape(height, width)
        if not np.array_equal(got, scene(f, width, height)):
            fail(f"frame {f}: pixels")
    if len(data) != mhs + frames * fsw * 2:
        fail("file length")
    print("ok")


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        walk(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), [int(p) for p in sys.argv[6:]])
