"""Independent numpy computation of the tone-mapping golden images.

Rebuilds the synthetic frame of GoldenFrames.h for every element type, renders it in
numpy by each mode's rules (PE, LDX, custom table, linear with ignored extremes, APE)
and compares with the PGM files in the folder given as the only argument. Exit status
0 when every image matches.
"""
import sys
from pathlib import Path

import numpy as np

W, H = 24, 20
TOP = 65535
f32 = np.float32
TYPES = {"int8": np.int8, "uint8": np.uint8, "int16": np.int16, "uint16": np.uint16, "int32": np.int32,
         "uint32": np.uint32, "int64": np.int64, "float": np.float32, "double": np.float64}


def frame(name):
    y, x = np.mgrid[0:H, 0:W]
    v = 2.0 * x + y + (x * 5 + y * 3) % 7
    v = v + np.where((x >= 14) & (x < 20) & (y >= 3) & (y < 9), 40, 0)
    v = v - np.where((x >= 3) & (x < 6) & (y >= 12) & (y < 16), 30, 0)
    if name.startswith("uint"):
        v = v + 40
    if name in ("float", "double"):
        v = v + ((x + y) % 4) * 0.25
    return v.astype(TYPES[name]), v.min() + 5.5, v.max() - 10.25


def bound(v, dtype):
    if np.issubdtype(dtype, np.integer):
        info = np.iinfo(dtype)
        return int(min(max(np.trunc(v), info.min), info.max))
    return dtype(v)


def equalise(hist, colours=256, p=2):
    cum = np.concatenate([[0], np.cumsum(np.minimum(hist, p))]).astype(np.int64)
    below = cum[TOP]
    if below == 0:
        return np.zeros(TOP + 1, np.int64)
    q = f32(colours) / f32(below)
    return np.minimum((cum[:TOP + 1].astype(f32) * q).astype(np.int64), colours - 1)


def rescale(v, lo, hi, dtype):
    """Levels of rescaled pixels: (x - lo) x f in the type's precision, saturated."""
    f = f32((TOP - 1) / float(hi - lo)) if hi != lo else f32(np.inf)
    x = np.clip(v, lo, hi)
    with np.errstate(invalid="ignore", over="ignore"):
        if dtype == np.float32:
            prod = (x - f32(lo)).astype(f32) * f
        elif dtype == np.float64:
            prod = (x - lo) * np.float64(f)
        else:
            prod = (x.astype(object) - lo).astype(f32) * f
        prod = np.where(np.isfinite(prod) & (prod >= 0), prod, 0)
    return np.minimum(np.trunc(prod), TOP).astype(np.int64)


def direct_levels(v, lower, upper):
    lo = int(min(max(np.trunc(lower), 0), TOP))
    hi = int(min(max(np.trunc(upper), 0), TOP))
    vi = v.astype(np.int64)
    return np.where(vi < lo, lo, np.minimum(vi, hi)), np.clip(vi, 0, TOP)


def pe(v, lower, upper, name):
    dtype = TYPES[name]
    if name in ("int64", "float", "double"):
        lv = rescale(v, bound(lower, dtype), bound(upper, dtype), dtype)
        table = equalise(np.bincount(lv.ravel(), minlength=TOP + 1))
        return table[lv]
    counted, looked = direct_levels(v, lower, upper)
    table = equalise(np.bincount(counted.ravel(), minlength=TOP + 1))
    return table[looked]


def bilateral(src, rng, r=3):
    if W < 2 * r + 1 or H < 2 * r + 1:
        return src.copy()
    floating = src.dtype.kind == "f"
    s = src.astype(np.float64)

    def mean(total, count):
        with np.errstate(invalid="ignore", divide="ignore"):
            if floating:
                m = (total / count).astype(src.dtype)
            else:
                m = np.trunc(total / count).astype(src.dtype)
        return np.where(count == 0, 0, m).astype(src.dtype)

    def one_pass(centre, values, axis):
        total = np.zeros_like(s)
        count = np.zeros_like(s)
        n = values.shape[axis]
        for d in range(-r, r + 1):
            idx = np.arange(n) + d
            ok_idx = (idx >= 0) & (idx < n)
            shifted = np.take(values, np.clip(idx, 0, n - 1), axis=axis)
            mask = np.expand_dims(ok_idx, 1 - axis) & (np.abs(centre - shifted) < rng)
            total += np.where(mask, shifted, 0)
            count += mask
        return mean(total, count)

    h = one_pass(s, s, 1)
    return one_pass(s, h.astype(np.float64), 0)


def ldx(v, lower, upper, name, sharp=5):
    dtype = TYPES[name]
    lo, hi = bound(lower, dtype), bound(upper, dtype)
    if name in ("int64", "float", "double"):
        rng = float((hi - lo) // 5) if name == "int64" else float(dtype((hi - lo) / dtype(5)))
        base = bilateral(v, rng)
        lv = rescale(base, lo, hi, dtype)
        colours = equalise(np.bincount(lv.ravel(), minlength=TOP + 1))[lv]
        ends = (lower, upper)
    else:
        base = bilateral(v, 1000.0)
        counted, looked = direct_levels(base, lo, hi)
        colours = equalise(np.bincount(counted.ravel(), minlength=TOP + 1))[looked]
        ends = (lower, upper)
    scale = np.full(257, ends[0], np.float64)
    scale[256] = ends[1]
    drawn = np.zeros(256, bool)
    for c, val in zip(colours.ravel(), v.astype(np.float64).ravel()):
        drawn[c] = True
        scale[c + 1] = max(scale[c + 1], val)
    if name in ("int64", "float", "double"):
        scale[0], scale[256] = ends
    for k in range(1, 256):
        if not drawn[k - 1]:
            scale[k] = scale[k - 1]
    span = (scale[250] + scale[251]) * 0.5 - (scale[5] + scale[6]) * 0.5
    if span == 0 or np.isnan(span):
        return np.zeros_like(colours)
    gain = 245.0 / span * sharp
    if name == "float":
        d = (v - base).astype(np.float32).astype(np.float64)
    else:
        d = v.astype(np.float64) - base.astype(np.float64)
    return np.clip(colours + np.trunc(d * gain), 0, 255).astype(np.int64)


def custom(v, lower, upper):
    t = lower + (upper - lower) * np.arange(257) / 256.0
    vd = v.astype(np.float64)
    k = np.searchsorted(t[:256], vd, side="left") - 1
    return np.where(vd > t[256], 255, np.maximum(k, 0))


def linear(v, lower, upper, name, kmax=3, kmin=3):
    dtype = TYPES[name]
    lo, hi = bound(lower, dtype), bound(upper, dtype)
    inside = np.sort(v[(v >= lo) & (v <= hi)].ravel())
    new_lo = inside[kmin] if inside.size > kmin else lo
    new_hi = inside[-1 - kmax] if inside.size > kmax else hi
    if new_lo <= new_hi:
        lo, hi = new_lo, new_hi
    if name == "double":
        q = (v - lo) / (hi - lo) * 255.0
    elif name == "float":
        q = (((v - dtype(lo)).astype(f32) / f32(hi - lo)).astype(f32) * f32(255)).astype(f32)
    else:
        q = (((v.astype(np.int64) - int(lo)).astype(f32) / f32(int(hi) - int(lo))).astype(f32) * f32(255)).astype(f32)
    return np.clip(np.trunc(q), 0, 255).astype(np.int64)


def ape(v, lower, upper, name, p=2, colours=256):
    dtype = TYPES[name]
    n_bins, last = 65536, 65535
    lo, hi = bound(lower, dtype), bound(upper, dtype)
    if name in ("int64", "float", "double"):
        bins = rescale(v, lo, hi, dtype)
        look = bins
    else:
        b_lo = min(max(int(lo), 0), last)
        lim = min(max(int(hi), 0), last)
        vi = v.astype(np.int64)
        bins = np.where(vi < b_lo, b_lo, np.minimum(vi, lim))
        look = np.clip(vi, 0, last)
    tw, th, hw, hh = max(W >> 3, 1), max(H >> 3, 1), W >> 4, H >> 4

    def span(i, t, size):
        return i * t, (size if i == 7 else i * t + t)

    tables = np.zeros((8, 8, n_bins), np.int64)
    for r in range(8):
        for c in range(8):
            y0, y1 = span(r, th, H)
            x0, x1 = span(c, tw, W)
            count = np.bincount(bins[y0:y1, x0:x1].ravel(), minlength=n_bins).astype(np.int64)
            excess = int(np.sum(np.maximum(count - p, 0)))
            kept = int(np.sum((count > 0) & (count <= p)))
            count = np.minimum(count, p)
            g = excess // kept if kept > 0 else excess
            weight = np.where(count > 0, count + g, 0)
            s = np.concatenate([[0], np.cumsum(weight)])
            total = s[n_bins - 1]
            if total == 0:
                continue
            ratio = f32(colours) / f32(total)
            e = s[:n_bins].astype(f32) * ratio
            tables[r, c] = np.where(e >= colours, colours - 1, np.trunc(e)).astype(np.int64)
    out = np.zeros((H, W), np.int64)
    for y in range(H):
        for x in range(W):
            b = look[y, x]
            T = lambda r, c: tables[r, c, b]
            dx, dy = x - hw, y - hh
            xb = x < hw or x > W - hw
            yb = y < hh or y > H - hh
            c = min(dx // tw, 7) if dx > 0 else 0
            r = min(dy // th, 7) if dy > 0 else 0
            c2, r2 = min(c + 1, 7), min(r + 1, 7)
            fx = f32(dx - c * tw) / f32(tw) if dx > 0 else f32(0)
            fy = f32(dy - r * th) / f32(th) if dy > 0 else f32(0)
            if xb and yb:
                val = f32(T(min(y // th, 7), min(x // tw, 7)))
            elif yb:
                val = fx * f32(T(r, c2) - T(r, c)) + f32(T(r, c))
            elif xb:
                val = fy * f32(T(r2, c) - T(r, c)) + f32(T(r, c))
            else:
                top = fx * f32(T(r, c2) - T(r, c)) + f32(T(r, c))
                bottom = fx * f32(T(r2, c2) - T(r2, c)) + f32(T(r2, c))
                val = (bottom - top) * fy + top
            out[y, x] = int(np.trunc(val))
    return out


def read_pgm(path):
    data = path.read_bytes()
    header = data.split(b"\n", 3)
    assert header[0] == b"P5" and header[1] == f"{W} {H}".encode() and header[2] == b"255", path
    return np.frombuffer(header[3], np.uint8).reshape(H, W).astype(np.int64)


def main():
    folder = Path(sys.argv[1])
    failures = 0
    for name in TYPES:
        v, lower, upper = frame(name)
        want = {"pe": pe(v, lower, upper, name), "ldx": ldx(v, lower, upper, name), "custom": custom(v, lower, upper),
                "linear": linear(v, lower, upper, name), "ape": ape(v, lower, upper, name)}
        for mode, image in want.items():
            got = read_pgm(folder / f"{mode}_{name}.pgm")
            bad = int(np.sum(got != image))
            if bad:
                failures += 1
                ys, xs = np.nonzero(got != image)
                print(f"{mode}_{name}: {bad} pixels differ, first at ({xs[0]}, {ys[0]}): file {got[ys[0], xs[0]]}, "
                      f"numpy {image[ys[0], xs[0]]}")
    print("all golden images agree" if failures == 0 else f"{failures} images disagree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
