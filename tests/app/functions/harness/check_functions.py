"""Checks the functions harness against the sample recording.

Usage: check_functions.py value <fits>
       check_functions.py files <fits> <csv> <qzrfuncs> <merged qzrfuncs>

"value" prints frame 0's pixel at (531, 256) minus 7000 (astropy's data[0, 256, 531] - 7000)
with three decimals. "files" checks that the CSV's function column holds
data[:, 256, 531] - 7000 over every frame, that both functions files pass xmllint, that the
first holds the function Hot in #12ab34 and the second Hot and its merged copy "Hot
Duplicate"; it prints "ok" or the failures.
"""

import csv
import subprocess
import sys
import xml.etree.ElementTree as ET

import numpy
from astropy.io import fits


def pixels(path):
    with fits.open(path, memmap=False) as hdus:
        return numpy.asarray(hdus[0].data[:, 256, 531], dtype=numpy.float64) - 7000


def functions_in(path, failures):
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    if lint.returncode != 0:
        failures.append("xmllint: " + lint.stderr.strip())
        return None, []
    root = ET.parse(path).getroot()
    return root.tag, [(f.findtext("name"), (f.findtext("color") or "").lower()) for f in root.findall("function")]


def check_files(fits_path, csv_path, funcs_path, merged_path):
    failures = []
    expected = pixels(fits_path)
    with open(csv_path, newline="") as f:
        rows = list(csv.reader(f))
    header = rows[0] if rows else []
    column = next((i for i, h in enumerate(header) if h.startswith("Function:Hot")), None)
    if column is None:
        failures.append("no Function:Hot column in %r" % header)
    else:
        values = numpy.array([float(r[column]) for r in rows[1:] if len(r) > column and r[column]])
        if values.shape != expected.shape or not numpy.allclose(values, expected, rtol=0, atol=1e-6):
            failures.append("the plot is not data[:, 256, 531] - 7000 (%d values, %d frames)"
                            % (values.size, expected.size))
    tag, functions = functions_in(funcs_path, failures)
    if tag != "functions" or functions != [("Hot", "#12ab34")]:
        failures.append("the functions file holds %r under %r" % (functions, tag))
    tag, functions = functions_in(merged_path, failures)
    if tag != "functions" or [name for name, _ in functions] != ["Hot", "Hot Duplicate"]:
        failures.append("the merged functions file holds %r under %r" % (functions, tag))
    return failures


def main(argv):
    if len(argv) == 3 and argv[1] == "value":
        print("%.3f" % pixels(argv[2])[0])
        return 0
    if len(argv) == 6 and argv[1] == "files":
        failures = check_files(*argv[2:])
        print("ok" if not failures else "; ".join(failures))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
