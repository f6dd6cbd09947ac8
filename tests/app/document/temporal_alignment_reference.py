"""Samples of a build across recordings, computed independently of the worker.

Arguments: the alignment (0 frame, 1 relative time, 2 absolute time), then one
comma-separated list of FILETIME frame stamps per recording. Prints "fail" when absolute
times do not overlap; otherwise the base time, then one line per sample: the sample
number, each recording's measured frame and the sample's time in ticks after the base.
Each recording is sampled at its latest frame at or before the common time, which then
moves to the latest of the recordings' next frame times; the build ends with the step in
which a recording has no frame left.
"""
import bisect
import sys

align = int(sys.argv[1])
# Date-times keep microseconds: a stamp loses its last tick digit.
docs = [[int(t) // 10 * 10 for t in arg.split(",")] for arg in sys.argv[2:]]

if align == 0:
    base = docs[0][0]
    print(base)
    for k in range(min(len(d) for d in docs)):
        print(k, *([k] * len(docs)), docs[0][k] - base)
    sys.exit(0)

if align == 2 and max(d[0] for d in docs) > min(d[-1] for d in docs):
    print("fail")
    sys.exit(0)

aligned = docs if align == 2 else [[t - d[0] for t in d] for d in docs]
common = max(a[0] for a in aligned)
base = common if align == 2 else docs[0][0]
print(base)
sample = 0
while True:
    frames = [bisect.bisect_right(a, common) - 1 for a in aligned]
    print(sample, *frames, common - base if align == 2 else common)
    if any(f == len(a) - 1 for f, a in zip(frames, aligned)):
        break
    common = max(a[f + 1] for f, a in zip(frames, aligned))
    sample += 1
