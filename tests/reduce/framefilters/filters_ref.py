#!/usr/bin/python3
"""The raw-frame loops and the packed YUV conversion against numpy models, exactly.

Usage: filters_ref.py DUMP, where DUMP is the zvk_reduce_filters_dump program."""

import struct
import subprocess
import sys

import numpy as np

DUMP = sys.argv[1]
rng = np.random.default_rng(48)
failures = []
# Every call goes to one process of the dump program's batch mode: a sanitized program takes
# a tenth of a second to start, and the checks below make some two hundred calls.
BATCH = subprocess.Popen([DUMP, "batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)


def read_exactly(n):
    data = BATCH.stdout.read(n)
    if len(data) != n:
        sys.exit("FAIL: the dump program ended early")
    return data


def run(args, data):
    words = [str(a).encode() for a in args]
    request = struct.pack("<I", len(words)) + b"".join(struct.pack("<I", len(w)) + w for w in words)
    BATCH.stdin.write(request + struct.pack("<Q", len(data)))
    BATCH.stdin.write(data)
    BATCH.stdin.flush()
    rc, length = struct.unpack("<iQ", read_exactly(12))
    return rc, read_exactly(length)


def check(name, got, want):
    if got != want.tobytes():
        failures.append(name)


def yuv_pairs_to_rgb(y0, u, y1, v):
    """The BT.601 integer conversion of pixel pairs: an (n, 6) array of R G B R G B."""
    d = u.astype(np.int32) - 128
    e = v.astype(np.int32) - 128
    out = []
    for y in (y0, y1):
        c = 298 * (y.astype(np.int32) - 16)
        for s in (c + 409 * e + 128, c - 100 * d - 208 * e + 128, c + 516 * d + 128):
            out.append(np.clip(s >> 8, 0, 255).astype(np.uint8))
    return np.stack(out, axis=1)


def yuy2_run(frame):
    pairs = frame[: frame.size // 4 * 4].reshape(-1, 4)
    return yuv_pairs_to_rgb(pairs[:, 0], pairs[:, 1], pairs[:, 2], pairs[:, 3]).reshape(-1)


def weave_order(h):
    first = (h + 1) // 2
    return [i // 2 if i % 2 == 0 else first + i // 2 for i in range(h)]


def flip(image, fh, fv):
    if fv:
        image = image[::-1]
    if fh:
        image = image[:, ::-1]
    return np.ascontiguousarray(image)


def check_gray():
    for w, h in ((7, 5), (33, 17), (1, 9)):
        for left, top, right, bottom in ((0, 0, 0, 0), (3, 2, 5, 1)):
            stride = left + w + right
            stored = rng.integers(0, 65536, size=(top + h + bottom, stride), dtype=np.uint16)
            # Every shift direction and mask, and the four flips of one of them.
            cases = [(s, b, 0, 0) for s in (-17, -16, -5, 0, 3, 16) for b in (0, 14, 16)]
            cases += [(3, 14, fh, fv) for fh in (0, 1) for fv in (0, 1) if fh or fv]
            for shift, ad_bits, fh, fv in cases:
                mask = 0 if ad_bits == 0 else 0xFFFF >> (16 - ad_bits)
                block = stored[top : top + h, left : left + w].astype(np.uint32)
                if abs(shift) >= 16:
                    want = np.zeros_like(block)
                elif shift >= 0:
                    want = (block << shift) & mask
                else:
                    want = (block >> -shift) & mask
                want = flip(want.astype("<u2"), fh, fv)
                rc, got = run(["adjust", "gray", w, h, left, top, right, bottom, shift, mask, 0, fh, fv],
                              stored.astype("<u2").tobytes())
                check(f"gray {w}x{h} m{left},{top} s{shift} b{ad_bits} f{fh}{fv} rc{rc}", got, want)


def check_rgb_and_yuy2():
    for w, h in ((5, 3), (7, 5), (16, 9), (31, 1)):
        for interlaced in (0, 1):
            for fh in (0, 1):
                for fv in (0, 1):
                    rgb = rng.integers(0, 256, size=(h, w, 3), dtype=np.uint8)
                    want = rgb[weave_order(h)] if interlaced else rgb
                    rc, got = run(["adjust", "rgb", w, h, 0, 0, 0, 0, 0, 0, interlaced, fh, fv], rgb.tobytes())
                    check(f"rgb {w}x{h} i{interlaced} f{fh}{fv} rc{rc}", got, flip(want, fh, fv))

                    yuy2 = rng.integers(0, 256, size=h * w * 2, dtype=np.uint8)
                    if interlaced:
                        image = np.zeros((h, w, 3), dtype=np.uint8)
                        rows = yuy2.reshape(h, w * 2)
                        for i, r in enumerate(weave_order(h)):
                            converted = yuy2_run(rows[r][: (w // 2) * 4])
                            image[i].reshape(-1)[: converted.size] = converted
                    else:
                        flat = np.zeros(h * w * 3, dtype=np.uint8)
                        converted = yuy2_run(yuy2)
                        flat[: converted.size] = converted
                        image = flat.reshape(h, w, 3)
                    rc, got = run(["adjust", "yuy2", w, h, 0, 0, 0, 0, 0, 0, interlaced, fh, fv], yuy2.tobytes())
                    check(f"yuy2 {w}x{h} i{interlaced} f{fh}{fv} rc{rc}", got, flip(image, fh, fv))


def check_every_yuv_triple():
    k = np.arange(1 << 24, dtype=np.uint32)
    y = (k >> 16).astype(np.uint8)
    u = ((k >> 8) & 255).astype(np.uint8)
    v = (k & 255).astype(np.uint8)
    y1 = (255 - y).astype(np.uint8)
    want = yuv_pairs_to_rgb(y, u, y1, v).reshape(-1)
    _, got = run(["yuy2", 0], np.stack([y, u, y1, v], axis=1).tobytes())
    check("yuy2 over every (Y, U, V)", got, want)
    _, got = run(["uyvy"], np.stack([u, y, v, y1], axis=1).tobytes())
    check("uyvy over every (Y, U, V)", got, want)
    _, got = run(["yuy2", 1], np.stack([y, u, y1, v], axis=1)[:4096].tobytes())
    check("yuy2 reversed", got, want[: 4096 * 6].reshape(-1, 3)[::-1].reshape(-1))


check_gray()
check_rgb_and_yuy2()
check_every_yuv_triple()
BATCH.stdin.close()
if BATCH.wait() != 0:
    failures.append(f"the dump program exited with {BATCH.returncode}")
for name in failures[:20]:
    print("mismatch:", name)
print(f"{len(failures)} mismatches")
sys.exit(1 if failures else 0)
