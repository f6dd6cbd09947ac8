"""The yardstick for facade-dump's per-frame ROI statistics: what a user would write
instead. It reads a FITS recording with astropy and prints, for every frame, numpy's
minimum, maximum, mean and standard deviation of ten 100 x 100 slices, the ROIs that
`--facade-args` prints as facade-dump's options.

Run by hand, beside facade-dump on the same file, pinned and timed:

    build/rel/tools/make-sample/make-sample /tmp/sample1000.fits --frames 1000
    uptime
    taskset -c 0-7 /usr/bin/time -v /usr/bin/python3 bench/tools/roi_stats_numpy.py /tmp/sample1000.fits > /dev/null
    taskset -c 0-7 /usr/bin/time -v build/rel/tools/facade-dump/facade-dump \
        $(/usr/bin/python3 bench/tools/roi_stats_numpy.py --facade-args) /tmp/sample1000.fits > /dev/null

and the same with `taskset -c 0` for one core. Compare "Elapsed (wall clock) time" and
"User time" + "System time". Read the file once before (cat FILE > /dev/null), so that
both programs take it from the page cache, and alternate the runs: under a varying load
only runs side by side compare.

usage: roi_stats_numpy.py FITS | --facade-args
"""
import sys

# x, y, w, h over a 640 x 512 frame: a row of five and a row of five, clear of the edges.
ROIS = [(20 + 120 * (i % 5), 60 + 250 * (i // 5), 100, 100) for i in range(10)]


def main(path):
    import numpy as np
    from astropy.io import fits

    out = sys.stdout
    out.write("frame\troi\tcount\tmean\tmin\tmax\tstddev\n")
    # The 16-bit counts are stored signed with an offset, which astropy cannot map: it
    # reads the whole file and shifts it into unsigned values.
    data = fits.getdata(path)
    for frame in range(data.shape[0]):
        image = data[frame]
        for roi, (x, y, w, h) in enumerate(ROIS, start=1):
            values = image[y:y + h, x:x + w]
            out.write(f"{frame}\t{roi}\t{values.size}\t{values.mean()!r}\t{float(values.min())!r}\t"
                      f"{float(values.max())!r}\t{values.std()!r}\n")


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--facade-args":
        print(" ".join(f"--roi {x},{y},{w},{h}" for x, y, w, h in ROIS))
    elif len(sys.argv) == 2:
        main(sys.argv[1])
    else:
        sys.exit(__doc__)
