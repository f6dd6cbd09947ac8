"""Checks the temporal-plot CSV of a ROI's mean, or of a function over it, where the ROI has pixels on some frames only.

Usage: check_function_gaps.py <fits> <min> <max> <x0> <y0> <x1> <y1> <csv>

The rectangle's corners are real-pixel coordinates of its sides; a pixel (i, j) belongs to
it when its centre lies in it (x0 <= i + 0.5 <= x1, y0 <= j + 0.5 < y1), as the program
draws rectangles. Its mean on a frame is the mean of its pixels within [min, max] (astropy's
reading of the FITS recording). Checks that some frames have such pixels and some do not;
that the CSV has its header with one curve, 100 lines of frames 0 to 99, the mean (within
0.01 counts) on the lines of frames with pixels, and an empty field (no stale value) on
every other line. Prints "ok" or the failures.
"""

import csv
import sys

import numpy
from astropy.io import fits


def expected_means(fits_path, low, high, x0, y0, x1, y1):
    with fits.open(fits_path, memmap=False) as hdus:
        cube = numpy.asarray(hdus[0].data, dtype=numpy.float64)
    x0, x1 = min(x0, x1), max(x0, x1)
    y0, y1 = min(y0, y1), max(y0, y1)
    columns = [i for i in range(cube.shape[2]) if x0 <= i + 0.5 <= x1]
    rows = [j for j in range(cube.shape[1]) if y0 <= j + 0.5 < y1]
    box = cube[:, rows[0]:rows[-1] + 1, columns[0]:columns[-1] + 1]
    means = []
    for frame in box:
        inside = frame[(frame >= low) & (frame <= high)]
        means.append(float(inside.mean()) if inside.size else None)
    return means


def main(argv):
    if len(argv) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    low, high = float(argv[2]), float(argv[3])
    means = expected_means(argv[1], low, high, *(float(v) for v in argv[4:8]))
    failures = []
    with_pixels = [i for i, m in enumerate(means) if m is not None]
    if not with_pixels or len(with_pixels) == len(means):
        failures.append("the rectangle has pixels in the range on frames %r, not on some only" % with_pixels)
    with open(argv[8], newline="") as f:
        lines = list(csv.reader(f))
    if not lines or lines[0][:3] != ["frame", "abstime", "reltime"] or len(lines[0]) != 4:
        failures.append("the header is not frame,abstime,reltime and one curve: %r" % (lines[0] if lines else None))
        print("\n".join(failures))
        return 1
    data = lines[1:]
    if [r[0] for r in data] != [str(i) for i in range(len(means))]:
        failures.append("the frame column is not 0..%d: %r" % (len(means) - 1, [r[0] for r in data][:10]))
    for row, mean in zip(data, means):
        field = row[3] if len(row) == 4 else "(no field)"
        if mean is None and field != "":
            failures.append("frame %s has no pixel in the range but reads %r" % (row[0], field))
        elif mean is not None and (field == "" or abs(float(field) - mean) > 0.01):
            failures.append("frame %s reads %r, astropy's mean is %.5f" % (row[0], field, mean))
    print("\n".join(failures[:12]) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
