"""Reference values for the calibration graph tests.

Reads a JSON object and prints one:
  planck:  {"x": [um], "t": degC, "e": emissivity} -> the Planck curve with c1 = 11910.06 and
           c2 = 14388.3 ("part") and with the constants of scipy.constants ("scipy"), in
           W / (sr cm^2 um)
  polyval: {"x": [...], "c": [c0, c1, ...]} -> numpy.polyval of the reversed list over x
  csv:     a file name -> its rows as the csv module reads them, and whether any line ends
           with a carriage return
  colors:  true -> the 110-colour table: eight fixed colours, then for k = 0 .. 33 and
           v = 234 - 7k the triple green v, blue v, red v
"""
import json
import sys

import numpy
import scipy.constants as const

request = json.load(open(sys.argv[1]))
out = {}
if "planck" in request:
    p = request["planck"]
    lam = numpy.array(p["x"])
    kelvin = p["t"] + 273.15
    out["part"] = list(p["e"] * 11910.06 / lam**5 / (numpy.exp(14388.3 / (kelvin * lam)) - 1))
    # 2hc^2 in W m^2 / sr, scaled to W / (sr cm^2 um) for wavelengths in um; hc/k in um K.
    c1 = 2 * const.h * const.c**2 * 1e24 * 1e-4
    c2 = const.h * const.c / const.k * 1e6
    out["scipy"] = list(p["e"] * c1 / lam**5 / (numpy.exp(c2 / (kelvin * lam)) - 1))
if "polyval" in request:
    p = request["polyval"]
    out["polyval"] = list(numpy.polyval(p["c"][::-1], numpy.array(p["x"])))
if "csv" in request:
    import csv

    raw = open(request["csv"], "rb").read()
    out["carriageReturn"] = b"\r" in raw
    with open(request["csv"], newline="") as f:
        out["rows"] = list(csv.reader(f))
if request.get("colors"):
    table = ["#00ff00", "#ff0000", "#0000ff", "#ffff00", "#008000", "#800000", "#000080", "#ff8000"]
    for k in range(34):
        v = 234 - 7 * k
        table += ["#%02x%02x%02x" % (0, v, 0), "#%02x%02x%02x" % (0, 0, v), "#%02x%02x%02x" % (v, 0, 0)]
    out["colors"] = table
print(json.dumps(out))
