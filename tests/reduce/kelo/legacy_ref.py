"""Background image files and legacy calibration sets against an independent model.

The dump program writes random 640 x 480 images of element types 0 to 9 naming gain,
offset or both tables, and the images as the library read and corrected them. This script
reads both with its own SAF parser and numpy, computes the correction in float32 (round
half away from zero, clip to the type) and compares every element. It then parses the
include file of the legacy set the program exported: its tags must be the model's set of
tags and values in the dictionary's group order, the page's background image must read
back, and the calibration file must be a binary one without the image.

usage: legacy_ref.py DUMP_PROGRAM SCRATCH_DIR     (exit status 77: numpy missing)
"""
import os
import shutil
import subprocess
import sys

try:
    import numpy as np
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

W, H = 640, 480
DTYPES = ["<i1", "<u1", "<i2", "<u2", "<i4", "<u4", "<i8", "<u8", "<f4", "<f8"]
NAMES = ["SInt8", "Int8", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64", "Flt32", "Flt64"]


def fail(message):
    sys.exit(f"FAIL: {message}")


def parse_saf(path):
    """Tags in file order (pad lines left out) and the data position."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:6].lower() != b"hdsize":
        fail(f"{path}: not a SAF file")
    tags, pos = [], 0
    while True:
        end = blob.index(b"\n", pos)
        line = blob[pos:end].split(b"\r")[0].decode()
        pos = end + 1
        name, _, value = line.partition(" ")
        if name.lower() == "saf_padding":
            continue
        tags.append((name, value.strip(" ")))
        if name.lower() == "data":
            return tags, blob, pos


def read_image(path):
    tags, blob, pos = parse_saf(path)
    t = dict(tags)
    if t["KeyWrd"].upper() != "IMG":
        fail(f"{path}: KeyWrd {t['KeyWrd']}")
    w, h, kind = int(t["xPixls"]), int(t["yPixls"]), NAMES.index(t["DaType"])
    data = np.frombuffer(blob[pos:], dtype=DTYPES[kind])
    if data.size != w * h:
        fail(f"{path}: {data.size} elements")
    return tags, kind, data


def reference(x, kind, gain, offset):
    dtype = np.dtype(DTYPES[kind])
    if kind >= 8:
        if kind == 8:
            v = x * gain if gain is not None else x.copy()
            if offset is not None:
                v = v + offset.astype(np.float32)
            limit = np.float32(np.finfo(np.float32).max)
        else:
            v = gain.astype(np.float64) * x if gain is not None else x.copy()
            if offset is not None:
                v = v + offset.astype(np.float64)
            limit = np.finfo(np.float64).max
        return np.clip(v, -limit, limit).astype(dtype)
    info = np.iinfo(dtype)
    if gain is None:
        # The exact integer sum, clipped.
        v = x.astype(object) + offset.astype(object)
        return np.array([min(max(int(e), info.min), info.max) for e in v], dtype=dtype)
    v = x.astype(np.float32) * gain
    if offset is not None:
        v = v + offset.astype(np.float32)
    d = v.astype(np.float64)
    d = np.where(np.abs(d) < 1e18, np.where(d >= 0, np.trunc(d + 0.5), np.trunc(d - 0.5)), d)
    lo, hi = float(info.min), float(info.max)
    out = np.empty(d.shape, dtype=dtype)
    low, high = d <= lo, d >= hi
    mid = ~(low | high)
    out[low], out[high] = info.min, info.max
    out[mid] = d[mid].astype(dtype)
    return out


def check_images(dump):
    gain = np.fromfile(os.path.join(dump, "gain.f32"), dtype="<f4")
    offset = np.fromfile(os.path.join(dump, "offset.i16"), dtype="<i2")
    for kind in range(10):
        for mode in ("gain", "offset", "both"):
            tags, k, x = read_image(os.path.join(dump, f"in_{kind}_{mode}.bgimg"))
            if k != kind:
                fail(f"type {kind}: header names {k}")
            out_tags, _, got = read_image(os.path.join(dump, f"out_{kind}_{mode}.bgimg"))
            names = [n for n, _ in out_tags]
            if names != ["HdSize", "KeyWrd", "xPixls", "yPixls", "NumDPs", "DaType", "DATA"]:
                fail(f"written tags {names}")
            want = reference(x, kind, gain if mode != "offset" else None, offset if mode != "gain" else None)
            bad = np.flatnonzero(want != got)
            if bad.size:
                i = bad[0]
                fail(f"type {kind} {mode}: {bad.size} elements differ, first {i}: x {x[i]} "
                     f"gain {gain[i]} offset {offset[i]} -> {got[i]}, expected {want[i]}")
    print("ok: corrections of types 0 to 9 match numpy")


def check_legacy(dump, values):
    tags, _, _ = parse_saf(os.path.join(dump, "cal7.inc"))
    expected = [("SBPLo", values["SBPLo"]), ("SBPUp", values["SBPUp"]), ("IHFOV", "24"), ("IVFOV", "18"),
                ("SltRng", "12.5"), ("Operator", "lab one")]
    for p in range(2):
        expected += [(f"EuRaw_{p}", "Raw"), (f"StdUnt_{p}", "17"), (f"DaUnit_{p}", "W/(sr-cm^2)")]
        expected += [(f"BgType_{p}", "file"), (f"BgValu_{p}", "0"), (f"BgFile_{p}", "cal7-PS0.bgimg")] if p == 0 else \
            [(f"BgType_{p}", "fix"), (f"BgValu_{p}", "-7.5"), (f"BgFile_{p}", "")]
        if p == 0:
            expected += [("TPFact_0", "0.95"), ("TPFact", "0.95")]
        for poly in ("", "Temp"):
            expected.append((f"{poly}PolyOrder_{p}", values[f"page{p}.{poly}PolyOrder"]))
            j = 0
            while f"page{p}.{poly}Coeff{j}" in values:
                expected.append((f"{poly}Coeff{j}_{p}", values[f"page{p}.{poly}Coeff{j}"]))
                if p == 0:
                    expected.append((f"{poly}Coeff{j}", values[f"page{p}.{poly}Coeff{j}"]))
                j += 1
        if p == 1:
            expected.append(("Preset_1", "PS1"))
    expected.append(("CAFile", "cal7.cal"))
    # The group sort with an empty dictionary: one "Misc Tags" group, names in ASCII
    # case-insensitive order.
    ordered = [("HdSize", "auto"), ("Group", "Misc Tags")] + sorted(expected, key=lambda t: t[0].lower()) + [("DATA", "")]
    if [n for n, _ in tags] != [n for n, _ in ordered]:
        fail(f"include tags {[n for n, _ in tags]}\n expected {[n for n, _ in ordered]}")
    for (name, got), (_, want) in zip(tags, ordered):
        same = got == want
        try:
            same = same or float(got) == float(want)
        except ValueError:
            pass
        if not same:
            fail(f"{name}: {got!r}, expected {want!r}")
    _, kind, image = read_image(os.path.join(dump, "cal7-PS0.bgimg"))
    if kind != 3 or image.tolist() != list(range(1000, 1012)):
        fail("page 0's background image")
    with open(os.path.join(dump, "cal7.cal"), "rb") as f:
        cal = f.read()
    if cal[:8] != b"____KELO" or image.tobytes() in cal:
        fail("the calibration file must be binary and hold no image")
    print(f"ok: include file of {len(tags)} tags in group order, image and calibration files")


def main():
    program, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    run = subprocess.run([program, scratch], capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        fail(f"dump: {run.stderr}")
    values = dict(line.split(" ", 1) for line in run.stdout.strip().split("\n"))
    check_images(scratch)
    check_legacy(scratch, values)
    shutil.rmtree(scratch)


main()
