"""Reference histograms of a frame with and without a mask, by numpy.

Usage: histogram_reference.py DTYPE WIDTH HEIGHT IMAGE MASK RANGE_MIN RANGE_MAX
IMAGE is the raw frame, MASK a raw byte file (one byte per pixel). Prints, for each of
masked 0/1, fixed range 0/1 and class count 1, 7 and 1024, one line
"masked fixed n | c1 c2 ... | centre1 centre2 ...", or "masked fixed n | none" when
nothing is to be written (a mask selecting nothing).

The rule: samples rounded to float32 for the range; an automatic range over the samples
that are not NaN; the class width (max - min) / n and the centres min + i w + w/2 in float32
steps; the class quotient (v - min) / w in float32 (float64 for float64 samples), held
within 0..n-1 before truncation; NaN samples and NaN quotients are not counted; a zero
width puts every counted sample into class 0.
"""
import sys

import numpy as np

dtype, width, height, image_path, mask_path, rmin, rmax = sys.argv[1:8]
w, h = int(width), int(height)
img = np.fromfile(image_path, dtype=np.dtype(dtype)).reshape(h, w).ravel()
mask = np.fromfile(mask_path, np.uint8).reshape(h, w).ravel() != 0
qtype = np.float64 if img.dtype == np.float64 else np.float32
f32 = np.float32


def histogram(samples, fixed, n):
    v32 = samples.astype(f32)
    if fixed:
        lo, hi = f32(float(rmin)), f32(float(rmax))
    else:
        ok = v32[~np.isnan(v32)]
        if ok.size == 0:
            return np.zeros(n, np.uint64), np.zeros(n, f32)
        lo, hi = ok.min(), ok.max()
    step = f32(f32(hi - lo) / f32(n))
    i = np.arange(n, dtype=f32)
    centres = ((i * step) + lo) + f32(0.5) * step
    vq = samples.astype(qtype)
    counts = np.zeros(n, np.uint64)
    if step == 0:
        counts[0] = np.count_nonzero(~np.isnan(vq))
        return counts, centres
    with np.errstate(all="ignore"):
        q = (vq - qtype(lo)) / qtype(step)
    q = q[~np.isnan(q)]
    k = np.clip(q, 0, n - 1).astype(np.int64)
    counts += np.bincount(k, minlength=n).astype(np.uint64)
    return counts, centres


for masked in (0, 1):
    samples = img[mask] if masked else img
    for fixed in (0, 1):
        for n in (1, 7, 1024):
            if masked and samples.size == 0:
                print(masked, fixed, n, "| none")
                continue
            counts, centres = histogram(samples, fixed, n)
            print(masked, fixed, n, "|", " ".join(str(int(c)) for c in counts), "|",
                  " ".join(repr(float(c)) for c in centres))
