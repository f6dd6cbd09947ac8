"""Reference values for the calibration page tests, computed with numpy.

Reads a JSON file of cases and prints a JSON object of results:
  fits:   least-squares polynomials of y on x, lowest power first (numpy.polyfit)
  rbf:    the band model B / ln(R / L + F) - 273.15
  interp: linear interpolation of L in the table (numpy.interp holds the ends)
  mean:   numpy.mean of the values
"""
import json
import sys

import numpy

cases = json.load(open(sys.argv[1]))
out = {
    "fits": [list(numpy.polyfit(c["x"], c["y"], c["order"])[::-1]) for c in cases["fits"]],
    "rbf": [c["B"] / numpy.log(c["R"] / c["L"] + c["F"]) - 273.15 for c in cases["rbf"]],
    "interp": [float(numpy.interp(c["L"], c["r"], c["t"])) for c in cases["interp"]],
    "mean": [float(numpy.mean(numpy.array(c, dtype=numpy.float64))) for c in cases["mean"]],
}
print(json.dumps(out))
