"""Checks the exports and the picture of a ROI whose pixels are all segmented out.

Usage: check_emptyroi.py <fits> <min> <max> <x0> <y0> <x1> <y1> <csv> <png> <x,y,w,h> <#rrggbb>

The rectangle's corners are real-pixel coordinates of its sides; a pixel (i, j) belongs to
it when its centre lies in it (x0 <= i + 0.5 <= x1, y0 <= j + 0.5 < y1), as the program
draws rectangles. Checks that every such pixel lies outside [min, max] in every frame of the
FITS recording (astropy's reading), so the ROI has no valid pixel; that the temporal-plot CSV
has its header, 100 lines of frames 0 to 99 and an empty field (the file's form for a
missing value) in the curve's column on every line; and that the graph's area of the
window picture holds no pixel of the curve's colour (gaps, no line or marker at 0). Prints
"ok" or the failures.
"""

import csv
import sys

import numpy
from astropy.io import fits
from PIL import Image


def roi_pixels(cube, x0, y0, x1, y1):
    x0, x1 = min(x0, x1), max(x0, x1)
    y0, y1 = min(y0, y1), max(y0, y1)
    width, height = cube.shape[2], cube.shape[1]
    columns = [i for i in range(width) if x0 <= i + 0.5 <= x1]
    rows = [j for j in range(height) if y0 <= j + 0.5 < y1]
    return cube[:, rows[0]:rows[-1] + 1, columns[0]:columns[-1] + 1] if rows and columns else None


def check_pixels(fits_path, low, high, corners, failures):
    with fits.open(fits_path, memmap=False) as hdus:
        cube = numpy.asarray(hdus[0].data, dtype=numpy.float64)
    pixels = roi_pixels(cube, *corners)
    if pixels is None or pixels.size == 0:
        failures.append("the rectangle %r holds no pixel" % (corners,))
        return
    inside = numpy.count_nonzero((pixels >= low) & (pixels <= high))
    if inside:
        failures.append("%d pixels of the rectangle lie in the range %g to %g" % (inside, low, high))
    if numpy.count_nonzero((cube >= low) & (cube <= high)) == 0:
        failures.append("no pixel of the recording lies in the range")


def check_csv(csv_path, failures):
    with open(csv_path, newline="") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0][:3] != ["frame", "abstime", "reltime"] or len(rows[0]) != 4:
        failures.append("the header is not frame,abstime,reltime and one curve: %r" % (rows[0] if rows else None))
        return
    data = rows[1:]
    if [r[0] for r in data] != [str(i) for i in range(100)]:
        failures.append("the frame column is not 0..99: %r" % [r[0] for r in data][:10])
    filled = [r for r in data if len(r) != 4 or r[3] != ""]
    if filled:
        failures.append("%d lines give the curve a value, first %r" % (len(filled), filled[0]))


def check_picture(png_path, area, colour, failures):
    x, y, w, h = (int(v) for v in area.split(","))
    want = numpy.array([int(colour[i:i + 2], 16) for i in (1, 3, 5)], dtype=numpy.int32)
    with Image.open(png_path) as image:
        pixels = numpy.asarray(image.convert("RGB"), dtype=numpy.int32)
    graph = pixels[y:y + h, x:x + w]
    if graph.size == 0:
        failures.append("the graph's area %s is outside the picture" % area)
        return
    # Antialiased lines blend into the background; near colours count as well.
    near = numpy.count_nonzero(numpy.abs(graph - want).sum(axis=2) < 60)
    if near:
        failures.append("%d pixels of the graph are drawn in the curve's colour %s" % (near, colour))


def main(argv):
    if len(argv) != 12:
        print(__doc__, file=sys.stderr)
        return 2
    fits_path, low, high = argv[1], float(argv[2]), float(argv[3])
    corners = tuple(float(v) for v in argv[4:8])
    csv_path, png_path, area, colour = argv[8:12]
    failures = []
    check_pixels(fits_path, low, high, corners, failures)
    check_csv(csv_path, failures)
    check_picture(png_path, area, colour, failures)
    print("\n".join(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
