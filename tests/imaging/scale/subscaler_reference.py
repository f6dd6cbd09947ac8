"""Independent numpy computation of the display sub-scalers' palette indexes.

Usage: subscaler_reference.py IN OUT IGNORE LIMIT SHARPNESS
IN holds width and height (uint32 little-endian), the frame and the LDX base image
(uint16, rows back to back). OUT receives the linear, PE, LDX and APE indexes (uint8).
"""
import sys

import numpy as np

f32 = np.float32


def plateau_map(values, limit, low=0, high=65535):
    hist = np.bincount(np.clip(values.ravel(), low, high), minlength=65536).astype(np.uint64)
    c = np.concatenate([[0], np.cumsum(np.minimum(hist, limit))]).astype(np.uint64)
    if c[-1] == 0:
        return np.zeros(65536, np.uint8)
    f = f32(256) / f32(c[-1])
    return np.clip(np.trunc(c[:-1].astype(f32) * f), 0, 255).astype(np.uint8)


def linear_map(values, ignore):
    hist = np.bincount(values.ravel(), minlength=65536)
    s, t = 0, 65535
    if ignore > 0:
        run = np.cumsum(hist)
        hits = np.nonzero(run[:65535] >= ignore)[0]
        s = int(hits[0]) + 1 if hits.size else 0
        run_top = np.cumsum(hist[::-1])[::-1]  # run_top[b] = count of bins b..65535
        hits = np.nonzero(run_top[1:] >= ignore)[0] + 1
        t = int(hits[-1]) - 1 if hits.size else 65535
    occ = np.nonzero(hist)[0]
    lo = s
    if s != 65535:
        cand = occ[(occ >= s) & (occ <= 65534)]
        lo = int(cand[0]) if cand.size else s
    cand = occ[(occ >= 1) & (occ <= t)]
    hi = int(cand[-1]) if cand.size else t
    lo = min(lo, hi)
    if hi == lo:
        return np.zeros(65536, np.uint8)
    f = f32(256) / f32(hi - lo)
    i = np.arange(65536, dtype=np.int64) - lo
    return np.clip(np.trunc(i.astype(f32) * f), 0, 255).astype(np.uint8)


def ape(frame, limit):
    h, w = frame.shape
    tw, th, hw, hh = w // 8, h // 8, w // 16, h // 16
    maps = np.zeros((8, 8, 65536), np.uint8)
    for r in range(8):
        for c in range(8):
            y1 = h if r == 7 else r * th + th
            x1 = w if c == 7 else c * tw + tw
            tile = frame[r * th:y1, c * tw:x1]
            if tile.size:
                maps[r, c] = plateau_map(tile, limit)
    out = np.zeros((h, w), np.uint8)
    for y in range(h):
        for x in range(w):
            v = frame[y, x]
            M = lambda r, c: f32(maps[r, c, v])
            dx, dy = x - hw, y - hh
            hb = x < hw or x >= w - hw
            vb = y < hh or y >= h - hh
            if hb and vb:
                res = M(min(y // th, 7), min(x // tw, 7))
            elif hb:
                c = 0 if x < hw else min(dx // tw, 7)
                r = min(dy // th, 6)
                ry = dy - r * th
                res = (M(r + 1, c) - M(r, c)) * (f32(ry) / f32(th)) + M(r, c)
            elif vb:
                r = 0 if y < hh else min(dy // th, 7)
                c = min(dx // tw, 6)
                rx = dx - c * tw
                res = (M(r, c + 1) - M(r, c)) * (f32(rx) / f32(tw)) + M(r, c)
            else:
                c, r = min(dx // tw, 6), min(dy // th, 6)
                wx, wy = f32(dx - c * tw) / f32(tw), f32(dy - r * th) / f32(th)
                top = wx * (M(r, c + 1) - M(r, c)) + M(r, c)
                bottom = wx * (M(r + 1, c + 1) - M(r + 1, c)) + M(r + 1, c)
                res = (bottom - top) * wy + top
            # Past the last tile centre the weights exceed 1 and extrapolate; the result
            # saturates into 0..255 rather than wrapping.
            out[y, x] = min(max(int(np.trunc(res)), 0), 255)
    return out


def main():
    src, dst, ignore, limit, sharp = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:6])
    raw = open(src, "rb").read()
    w, h = np.frombuffer(raw[:8], "<u4")
    px = np.frombuffer(raw[8:], "<u2")
    frame = px[: w * h].reshape(h, w)
    base = px[w * h: 2 * w * h].reshape(h, w)
    lin = linear_map(frame, ignore)[frame]
    pe = plateau_map(frame, limit)[frame]
    ldx_map = plateau_map(base, limit)
    m = ldx_map[frame].astype(np.int64)
    detail = np.trunc((m - ldx_map[base].astype(np.int64)).astype(f32) * (f32(sharp) * f32(0.5)))
    ldx = np.clip(m + detail.astype(np.int64), 0, 255).astype(np.uint8)
    out = np.concatenate([a.astype(np.uint8).ravel() for a in (lin, pe, ldx, ape(frame, limit))])
    open(dst, "wb").write(out.tobytes())


main()
