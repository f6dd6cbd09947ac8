#!/usr/bin/python3
"""Reads the SFMOV movies SFMOVWriter_test.cpp wrote into a folder, with numpy and plain
text parsing only, and checks their headers, frames, POD tables, include file and mask.

Usage: sfmov_written.py FOLDER
  set-PS0..2.sfmov   three presets, frames 0..8 fed to presets 0, 1, 2, 0, ..., 4 x 3 UInt16
  pods-PS0..1.sfmov  two presets fed alternately, frames at 0, 1.5, 63, 64.5, 66, 67.5 s,
                     an extra "Sensor" entry in deg C
  merged.abmov       abated, three 4 x 3 frames, map byte k of frame i = (k + i) % 2
Frame i's byte j is (j * 7 + i * 31 + 3) & 0xFF, as FrameBytes in SFMOVWriterSupport.h.
"""

import os
import sys

import numpy as np


def header(path):
    """(keys in order as (name, value) pairs, data position) of a SAF header."""
    with open(path, "rb") as f:
        raw = f.read()
    keys = []
    at = 0
    while at < len(raw):
        end = raw.index(b"\n", at)
        line = raw[at:end].rstrip(b"\r").decode("ascii")
        at = end + 1
        name, _, value = line.partition(" ")
        if name == "DATA":
            return keys, at
        keys.append((name, value.strip()))
    raise AssertionError(f"{path}: no DATA line")


def value(keys, name):
    for key, text in keys:
        if key.lower() == name.lower():
            return text
    return None


def frame_bytes(seed, count):
    j = np.arange(count, dtype=np.int64)
    return ((j * 7 + seed * 31 + 3) & 0xFF).astype(np.uint8)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def pod_rows(path):
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    check("\r\n" in text and "\n" not in text.replace("\r\n", ""), f"{path}: CR LF lines")
    keys, start = header(path)
    lines = text[start:].split("\r\n")
    check(lines[-1] == "", f"{path}: ends with a line end")
    return keys, [line.split("\t") for line in lines[:-1]]


def check_movie_headers(folder, stem, presets, width, height):
    for p in range(presets):
        path = os.path.join(folder, f"{stem}-PS{p}.sfmov")
        keys, data = header(path)
        for name, expected in (("xPixls", str(width)), ("yPixls", str(height)), ("DaType", "UInt16"),
                               ("BytOrd", "LH"), ("SUBFRAME", str(p)), ("Include", f"{stem}.inc"),
                               ("KeyWrd", "IMG")):
            check(value(keys, name) == expected, f"{path}: {name} is {value(keys, name)!r}, not {expected!r}")
        check(value(keys, "REFile") == f"{stem}-PS{p}.pod", f"{path}: REFile")


def main(folder):
    width, height = 4, 3
    frame = width * height * 2

    # The three-preset set: headers, frames at the data position, POD numbering.
    check_movie_headers(folder, "set", 3, width, height)
    for p in range(3):
        path = os.path.join(folder, f"set-PS{p}.sfmov")
        keys, data = header(path)
        check(value(keys, "NumDPs") == "3", f"{path}: NumDPs")
        pixels = np.fromfile(path, dtype="<u2", offset=data)
        check(pixels.size == 3 * width * height, f"{path}: {pixels.size} elements")
        for k in range(3):
            n = p + 3 * k
            expected = frame_bytes(n, frame).view("<u2")
            check(np.array_equal(pixels[k * width * height:(k + 1) * width * height], expected),
                  f"{path}: frame {k} (movie frame {n})")
        pod_keys, rows = pod_rows(os.path.join(folder, f"set-PS{p}.pod"))
        check(value(pod_keys, "NParam") == "7", "set: NParam 7")
        check(rows[0] == ["DptNum", "Time", "Talo", "DeltaT", "FrameNumber", "Preset", "TimeSource"],
              f"set: names {rows[0]}")
        check([r[0] for r in rows[4:]] == [str(p + 3 * k) for k in range(3)], f"set-PS{p}: DptNum")
        check(all(len(r) == 7 for r in rows), f"set-PS{p}: seven cells a line")

    include_keys, _ = header(os.path.join(folder, "set.inc"))
    for name, expected in (("zqxCameraName", "Velmora test camera"), ("ADBits", "16"), ("xPixls", "4"),
                           ("yPixls", "3"), ("DaType", "UInt16")):
        check(value(include_keys, name) == expected, f"set.inc: {name} is {value(include_keys, name)!r}")

    # Two presets fed alternately: DptNum, Talo and DeltaT with 1.5 s and 61.5 s gaps.
    check_movie_headers(folder, "pods", 2, width, height)
    talo = ["00.000000", "01.500000", "63.000000", "64.500000", "66.000000", "67.500000"]
    delta = ["00.000000", "01.500000", "61.500000", "01.500000", "01.500000", "01.500000"]
    for p in range(2):
        pod_keys, rows = pod_rows(os.path.join(folder, f"pods-PS{p}.pod"))
        check(value(pod_keys, "NParam") == "8", "pods: NParam 8")
        names, units = rows[0], rows[1]
        check(names[7] == "Sensor" and units[7] == '"deg C"', f"pods: the Sensor column {names[7]} {units[7]}")
        check(units[:4] == ["counter", "IRIG", "seconds", "seconds"], "pods: units")
        data = rows[4:]
        check([r[0] for r in data] == [str(p + 2 * k) for k in range(3)], f"pods-PS{p}: DptNum")
        check([r[2] for r in data] == talo[p::2], f"pods-PS{p}: Talo {[r[2] for r in data]}")
        check([r[3] for r in data] == delta[p::2], f"pods-PS{p}: DeltaT {[r[3] for r in data]}")
        check(all(r[7] == '"21,5"' for r in data), f"pods-PS{p}: quoted values")

    # The abated movie and its mask.
    keys, data = header(os.path.join(folder, "merged.abmov"))
    check(value(keys, "xPixls") == "4" and value(keys, "DaType") == "UInt16", "merged: header")
    include_keys, _ = header(os.path.join(folder, "merged.inc"))
    check(value(include_keys, "MSKFile") == "merged.msk", "merged.inc: MSKFile")
    mask_keys, mask_data = header(os.path.join(folder, "merged.msk"))
    for name, expected in (("MSKFileVersion", "1"), ("imSize", "12"), ("DaType", "Int8"), ("NumDPs", "3"),
                           ("xPixls", "4"), ("yPixls", "3")):
        check(value(mask_keys, name) == expected, f"merged.msk: {name} is {value(mask_keys, name)!r}")
    maps = np.fromfile(os.path.join(folder, "merged.msk"), dtype=np.uint8, offset=mask_data)
    check(maps.size == 36, f"merged.msk: {maps.size} bytes")
    k = np.arange(12)
    for i in range(3):
        check(np.array_equal(maps[i * 12:(i + 1) * 12], (k + i) % 2), f"merged.msk: map {i}")
    pixels = np.fromfile(os.path.join(folder, "merged.abmov"), dtype=np.uint8, offset=data)
    check(np.array_equal(pixels, np.concatenate([frame_bytes(i, frame) for i in range(3)])), "merged: frames")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1]))
    except AssertionError as error:
        print(f"sfmov_written.py: {error}", file=sys.stderr)
        sys.exit(1)
