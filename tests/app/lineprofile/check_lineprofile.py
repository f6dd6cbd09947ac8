"""Checks the line-profile module's exports against the recording.

Usage: check_lineprofile.py <csv> <fits> <png> <width> <height>

The CSV must hold 512 data rows under a header starting "Pixel", its first curve equal to
frame 0 of the FITS recording along row 256 from column 64 to 575 (astropy's
data[0, 256, 64:576]); the PNG must be <width> x <height>. Prints "ok" or the failures.
"""

import csv
import sys

import numpy
from astropy.io import fits
from PIL import Image


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    csv_path, fits_path, png_path = argv[1:4]
    width, height = int(argv[4]), int(argv[5])
    failures = []
    with open(csv_path, newline="") as f:
        rows = list(csv.reader(f))
    if not rows or not rows[0] or not rows[0][0].startswith("Pixel"):
        failures.append("the header does not start with Pixel: %r" % (rows[0] if rows else None))
    data = rows[1:]
    if len(data) != 512:
        failures.append("%d data rows, not 512" % len(data))
    with fits.open(fits_path, memmap=False) as hdus:
        expected = numpy.asarray(hdus[0].data[0, 256, 64:576], dtype=numpy.float64)
    values = numpy.array([float(r[1]) for r in data if len(r) > 1 and r[1]], dtype=numpy.float64)
    if values.shape != expected.shape or not numpy.array_equal(values, expected):
        diff = "" if values.shape != expected.shape else " (largest difference %g)" % numpy.max(numpy.abs(values - expected))
        failures.append("the profile is not data[0, 256, 64:576]%s" % diff)
    with Image.open(png_path) as image:
        if image.size != (width, height):
            failures.append("the PNG is %dx%d, not %dx%d" % (image.size + (width, height)))
    print("\n".join(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
