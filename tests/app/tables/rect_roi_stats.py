"""Minimum, maximum and mean of one frame of a FITS recording over a rectangle ROI.

Usage: rect_roi_stats.py <file> <frame> <x0> <y0> <x1> <y1>

The corners are real-pixel coordinates of the rectangle's sides (x to the right, y
downwards, as the program draws them). A pixel (i, j) belongs to the ROI when its centre
(i + 0.5, j + 0.5) lies in the rectangle: x0 <= i + 0.5 <= x1 with both ends included, and
y0 <= j + 0.5 < y1, the bottom side excluded. Prints one line of JSON.
"""

import json
import sys

import numpy
from astropy.io import fits


def main(argv):
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    path = argv[1]
    frame = int(argv[2])
    x0, y0, x1, y1 = (float(v) for v in argv[3:7])
    x0, x1 = min(x0, x1), max(x0, x1)
    y0, y1 = min(y0, y1), max(y0, y1)
    with fits.open(path, memmap=False) as hdus:
        cube = hdus[0].data
        if cube is None or cube.ndim != 3 or not 0 <= frame < cube.shape[0]:
            print("no frame %d in %s" % (frame, path), file=sys.stderr)
            return 1
        image = numpy.asarray(cube[frame], dtype=numpy.float64)
    height, width = image.shape
    centres_x = numpy.arange(width) + 0.5
    centres_y = numpy.arange(height) + 0.5
    columns = (centres_x >= x0) & (centres_x <= x1)
    rows = (centres_y >= y0) & (centres_y < y1)
    pixels = image[numpy.ix_(rows, columns)]
    if pixels.size == 0:
        print("the rectangle covers no pixel", file=sys.stderr)
        return 1
    print(json.dumps({"min": float(pixels.min()), "max": float(pixels.max()),
                      "mean": float(pixels.mean()), "count": int(pixels.size)}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
