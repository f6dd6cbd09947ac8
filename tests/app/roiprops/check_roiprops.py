"""Reads back what the ROI properties mode saved.

Usage:
  check_roiprops.py isotherm <sroi> <fits> <name> <min> <max> <count>
      The ROI file's isotherm <name> holds exactly <min> and <max> for counts, and <count>
      pixels of frame 0 of the FITS recording (astropy's data[0]) lie in [min, max].
  check_roiprops.py emissivity <sroi> <name> <value>
      The ROI file's ROI <name> uses its own emissivity, exactly <value>.

Numbers are compared as the doubles their texts name. Prints "ok" or the failures.
"""

import sys
import xml.etree.ElementTree as ElementTree

import numpy
from astropy.io import fits


def roi_named(path, name):
    for roi in ElementTree.parse(path).getroot().iter("roi"):
        if roi.get("name") == name:
            return roi
    return None


def check_isotherm(sroi, fits_path, name, low_text, high_text, count_text):
    roi = roi_named(sroi, name)
    if roi is None:
        return ["no ROI named %r in %s" % (name, sroi)]
    failures = []
    values = [v for v in roi.iter("isothermValue") if v.get("unit") == "Counts"]
    low, high = float(low_text), float(high_text)
    if len(values) != 1:
        failures.append("%d isotherm values for counts, not 1" % len(values))
    else:
        stored_low, stored_high = float(values[0].get("min")), float(values[0].get("max"))
        if stored_low != low or stored_high != high:
            failures.append("the bounds are %r and %r, not %r and %r" % (stored_low, stored_high, low, high))
    with fits.open(fits_path, memmap=False) as hdus:
        frame = numpy.asarray(hdus[0].data[0], dtype=numpy.float64)
    inside = int(numpy.count_nonzero((frame >= low) & (frame <= high)))
    if inside != int(count_text):
        failures.append("%d pixels lie in [%r, %r], the program counts %s" % (inside, low, high, count_text))
    return failures


def check_emissivity(sroi, name, value_text):
    roi = roi_named(sroi, name)
    if roi is None:
        return ["no ROI named %r in %s" % (name, sroi)]
    parameters = roi.find("objectParameters")
    if parameters is None:
        return ["ROI %r has no object parameters" % name]
    failures = []
    if parameters.get("useEmissivity", "").lower() not in ("true", "1"):
        failures.append("ROI %r does not use its own emissivity (%r)" % (name, parameters.get("useEmissivity")))
    if float(parameters.get("emissivity")) != float(value_text):
        failures.append("the emissivity is %s, not %s" % (parameters.get("emissivity"), value_text))
    return failures


def main(argv):
    if len(argv) == 8 and argv[1] == "isotherm":
        failures = check_isotherm(*argv[2:])
    elif len(argv) == 5 and argv[1] == "emissivity":
        failures = check_emissivity(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    print("\n".join(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
