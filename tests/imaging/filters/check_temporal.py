"""Independent numpy references of the temporal filters over the sequence written by
TemporalNumpy_test.cpp: frame average (depth 3), max over a 3-frame interval, running
minimum, high sensitivity mode (depth 3, scale 0.75), sliding subtraction (delay 2),
plain and shifted to a minimum of 0. Exit status 1 on the first mismatch."""
import sys

import numpy as np

raw = open(sys.argv[1], "rb").read()
frames, w, h, code = np.frombuffer(raw[:16], dtype=np.int32)
dtype = np.uint16 if code == 3 else np.float32
n = w * h
seq_bytes = frames * n * np.dtype(dtype).itemsize
seq = np.frombuffer(raw[16:16 + seq_bytes], dtype=dtype).reshape(frames, n)
outs = np.frombuffer(raw[16 + seq_bytes:], dtype=np.float32).reshape(-1, frames, n)
is_int = dtype == np.uint16
s = np.float32(0.75)


def average(k):
    window = seq[max(0, k - 2):k + 1]
    if is_int:
        return (window.astype(np.uint64).sum(0) // len(window)).astype(np.float32)
    return window.astype(np.float64).mean(0).astype(np.float32)


def hsm(k):
    x = seq[k]
    prev = seq[max(0, k - 3):k]
    if len(prev) == 0:
        return x.astype(np.float32)
    if is_int:
        bg = (prev.astype(np.uint64).sum(0) // len(prev)).astype(np.float32)
        return x.astype(np.float32) - s * bg
    bg = prev.astype(np.float64).sum(0) / len(prev)
    return (x.astype(np.float64) - bg * np.float64(s)).astype(np.float32)


def sliding(k, absolute):
    base = seq[0] if k < 2 else seq[k - 2]
    d = seq[k].astype(np.float32) - base.astype(np.float32)
    return d - d.min() if absolute else d


refs = [
    [average(k) for k in range(frames)],
    [seq[max(0, k - 2):k + 1].max(0).astype(np.float32) for k in range(frames)],
    [seq[:k + 1].min(0).astype(np.float32) for k in range(frames)],
    [hsm(k) for k in range(frames)],
    [sliding(k, False) for k in range(frames)],
    [sliding(k, True) for k in range(frames)],
]
names = ["frame average", "max interval", "min continuous", "hsm", "sliding", "sliding absolute"]
# Float sums are kept as running sums in the filters and summed afresh here.
tol = 0 if is_int else 2e-3
for name, ref, got in zip(names, refs, outs):
    for k in range(frames):
        err = np.abs(np.asarray(ref[k], dtype=np.float64) - got[k].astype(np.float64)).max()
        if err > tol:
            print(f"{name} frame {k}: max difference {err}")
            sys.exit(1)
print("temporal filters match numpy")
