"""Reference thick profiles of an image with an optional mask, by numpy.

Usage: profile_reference.py DTYPE WIDTH HEIGHT IMAGE MASK
IMAGE is the raw frame, MASK a raw byte file (one byte per pixel) or "-" for none. Prints,
for each direction (0 per column, 1 per row) and statistic (0 min, 1 max, 2 mean, 3 sum,
4 sample deviation), one line "direction statistic v1 v2 ...": the statistic of each
column or row that holds a selected pixel, computed in float64 and then rounded to float32.
"""
import sys

import numpy as np

dtype, width, height, image_path, mask_path = sys.argv[1:6]
w, h = int(width), int(height)
img = np.fromfile(image_path, dtype=np.dtype(dtype)).reshape(h, w).astype(np.float64)
sel = np.ones((h, w), bool) if mask_path == "-" else (np.fromfile(mask_path, np.uint8).reshape(h, w) != 0)
stats = [np.min, np.max, np.mean, np.sum, lambda v: np.std(v, ddof=1) if v.size > 1 else np.nan]
for direction in (0, 1):
    lines = [img[:, x][sel[:, x]] for x in range(w)] if direction == 0 else [img[y][sel[y]] for y in range(h)]
    for k, f in enumerate(stats):
        out = [np.float32(f(v)) for v in lines if v.size]
        print(direction, k, " ".join(repr(float(v)) for v in out))
