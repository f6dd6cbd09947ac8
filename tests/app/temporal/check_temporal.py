"""Checks the temporal-plot module's exports against the recording.

Usage: check_temporal.py <csv> <fits> <png>

The CSV must hold 100 data rows under a header starting "frame,abstime,reltime", its frame
column 0 to 99 and its first curve equal to the FITS recording's pixel at column 531 of row
256 in every frame (astropy's data[:, 256, 531]); the PNG must open. Prints "ok" or the
failures.
"""

import csv
import sys

import numpy
from astropy.io import fits
from PIL import Image


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    csv_path, fits_path, png_path = argv[1:4]
    failures = []
    with open(csv_path, newline="") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0][:3] != ["frame", "abstime", "reltime"] or len(rows[0]) < 4:
        failures.append("the header is not frame,abstime,reltime and a curve: %r" % (rows[0] if rows else None))
    data = rows[1:]
    if len(data) != 100:
        failures.append("%d data rows, not 100" % len(data))
    frames = [int(r[0]) for r in data if r and r[0]]
    if frames != list(range(100)):
        failures.append("the frame column is not 0..99: %r" % frames[:10])
    with fits.open(fits_path, memmap=False) as hdus:
        expected = numpy.asarray(hdus[0].data[:, 256, 531], dtype=numpy.float64)
    values = numpy.array([float(r[3]) for r in data if len(r) > 3 and r[3]], dtype=numpy.float64)
    if values.shape != expected.shape or not numpy.array_equal(values, expected):
        diff = "" if values.shape != expected.shape else " (largest difference %g)" % numpy.max(numpy.abs(values - expected))
        failures.append("the curve is not data[:, 256, 531]%s" % diff)
    try:
        with Image.open(png_path) as image:
            image.load()
    except OSError as error:
        failures.append("the PNG does not open: %s" % error)
    print("\n".join(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
