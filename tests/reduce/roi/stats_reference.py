"""Reference statistics of an image with an optional mask and status bytes, by numpy.

Usage: stats_reference.py DTYPE WIDTH HEIGHT IMAGE MASK STATUS
MASK and STATUS are raw byte files (one byte per pixel) or "-" for none. Prints one
"name value" line per field; positions are pixel indices (row-major, first wins).
"""
import math
import sys

import numpy as np

dtype, width, height, image_path, mask_path, status_path = sys.argv[1:7]
w, h = int(width), int(height)
img = np.fromfile(image_path, dtype=np.dtype(dtype)).reshape(h, w).astype(np.float64).ravel()
selected = np.ones(w * h, bool) if mask_path == "-" else np.fromfile(mask_path, np.uint8) != 0
status = None if status_path == "-" else np.fromfile(status_path, np.uint8)
valid = selected.copy() if status is None else selected & ((status & 0x18) == 0)


def first(values, where, pick):
    idx = np.flatnonzero(where)
    return int(idx[pick(values[idx])])


out = {}
n = int(valid.sum())
out["numPixels"] = n
out["sum"] = float(img[valid].sum()) if n else 0.0
if n:
    out["mean"] = out["sum"] / n
    out["variance"] = float(np.var(img[valid])) if n > 1 else 0.0
    out["minValue"] = float(img[valid].min())
    out["maxValue"] = float(img[valid].max())
    out["minIndex"] = first(img, valid, np.argmin)
    out["maxIndex"] = first(img, valid, np.argmax)
    if status is not None:
        out["statusOr"] = int(np.bitwise_or.reduce(status[valid]))
        out["minStatus"] = int(status[out["minIndex"]])
        out["maxStatus"] = int(status[out["maxIndex"]])
if selected.any():
    out["rawMinValue"] = float(img[selected].min())
    out["rawMaxValue"] = float(img[selected].max())
    out["rawMinIndex"] = first(img, selected, np.argmin)
    out["rawMaxIndex"] = first(img, selected, np.argmax)
    ys, xs = np.divmod(np.flatnonzero(selected), w)
    x0, x1, y0, y1 = int(xs.min()), int(xs.max()), int(ys.min()), int(ys.max())
    out["bounds"] = f"{x0},{y0},{x1},{y1}"
    cx, cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5
    cols = {min(max(math.floor(cx), 0), w - 1), min(max(math.ceil(cx), 0), w - 1)}
    rows = {min(max(math.floor(cy), 0), h - 1), min(max(math.ceil(cy), 0), h - 1)}
    grid = img.reshape(h, w)
    out["centerValue"] = float(np.mean([grid[y, x] for y in rows for x in cols]))
for k, v in out.items():
    print(k, repr(v) if isinstance(v, float) else v)
