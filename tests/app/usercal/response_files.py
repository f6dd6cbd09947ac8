"""Writes the response files of the spectral-response tests into a folder and prints the
band numpy finds in the good one: the first and last wavelength whose peak-normalised
response exceeds 0.5.

  response.txt     a bell-shaped response over 7.5 .. 13.5 um peaking at 0.8, tab-delimited
  filter.txt       a flat 0.9 filter over 2 .. 15 um, two columns separated by blanks
  one_sample.txt   a single wavelength and response
  unreadable.txt   a line with one field only
"""
import os
import sys

import numpy

folder = sys.argv[1]
wavelengths = numpy.linspace(7.5, 13.5, 121)
response = 0.8 * numpy.exp(-(((wavelengths - 10.3) / 1.4) ** 2))
with open(os.path.join(folder, "response.txt"), "w") as out:
    for w, r in zip(wavelengths, response):
        out.write("%.6f\t%.9f\n" % (w, r))
with open(os.path.join(folder, "filter.txt"), "w") as out:
    for w in numpy.linspace(2.0, 15.0, 27):
        out.write("%.3f   %.3f\n" % (w, 0.9))
with open(os.path.join(folder, "one_sample.txt"), "w") as out:
    out.write("10.0\t1.0\n")
with open(os.path.join(folder, "unreadable.txt"), "w") as out:
    out.write("10.0\t1.0\nwavelength\n")
normalised = response / response.max()
above = numpy.nonzero(normalised > 0.5)[0]
print("%.9f %.9f" % (wavelengths[above[0]], wavelengths[above[-1]]))
