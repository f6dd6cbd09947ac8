"""Writes the SFMOV fuzz seeds into the folder given (testdata/files/sfmov): each seed is
the movie, its include, its POD table and its mask, separated by the target's separator;
and each seed's movie alone, whole, as <name>.sfmov for the targets that open any file."""
import sys

SEPARATOR = b"\n\0--8<-- next file --8<--\0\n"


def header(keys):
    return ("HdSize auto\r\n" + "".join(f"{k} {v}\r\n" for k, v in keys) + "DATA\r\n").encode()


def movie(extra, w=4, h=2, datype="UInt16", frames=3, size=2):
    keys = [("KeyWrd", "IMG"), ("xPixls", w), ("yPixls", h), ("DaType", datype)] + extra
    return header(keys) + bytes((i * 7) % 256 for i in range(w * h * size * frames))


def pod(rows):
    text = "DptNum\tTime\tihfov\tivfov\ttpfact\r\nNone\tNone\tNone\tNone\tNone\r\nU\tU\tU\tU\tU\r\n"
    text += "".join("\t".join(r) + "\r\n" for r in rows)
    return header([("KeyWrd", "POD"), ("NumDPs", len(rows)), ("NParam", 5), ("PNSize", 20), ("PUSize", 20),
                   ("PCSize", 20)]) + text.encode()


def mask(extra, w=4, h=2, frames=3):
    return header([("KeyWrd", "IMG"), ("xPixls", w), ("yPixls", h), ("DaType", "Int8")] + extra) + \
        bytes((i * 5) % 12 for i in range(w * h * frames))


SIDE = [("Include", "i.inc"), ("REFile", "p.pod"), ("MSKFile", "m.msk")]
ROWS = [["2", "100:00:00:02.0", "0.5", "0.5", "4"], ["0x0", "100:00:00:01.0", "1", "1", "0"], ["1", "", "", "", ""]]
SEEDS = {
    "plain.seed": [movie([])],
    "set.seed": [movie(SIDE + [("BytOrd", "HL")]), header([("EuRaw", "EU"), ("StdUnt", "8"), ("PolyOrder", "1"),
                 ("Coeff0", "1"), ("Coeff1", "2"), ("BGType", "Fix"), ("BGValu", "3")]), pod(ROWS),
                 mask([("SubframesUsed", "0,2"), ("SubframeCount", "3")])],
    "hostile.seed": [movie(SIDE + [("SUBFRAME", "7"), ("PolyOrder", "40"), ("Coeff0", "1")]),
                     header([("Include", "i.inc"), ("CAFile", "../x.cal"), ("BGType", "File"), ("BGFile", "c-PS0.sfmov")]),
                     pod([["9" * 30, "x"]]), mask([("SubframesUsed", ",-1,99,7"), ("FirstSubframe", "9")])],
    "rgb.seed": [movie([("MSKFile", "m.msk"), ("BytOrd", "HL")], datype="RGB24", size=3), b"", b"",
                 mask([("LastSubframe", "7"), ("SubframeCount", "-5")])],
    # The include names the first frame's year; the table's days run past the year end.
    "year.seed": [movie([("Include", "i.inc"), ("REFile", "p.pod")]), header([("zqxStartYear", "2024")]),
                  pod([["0", "366:23:59:59.9", "", "", ""], ["1", "001:00:00:00.1", "", "", ""],
                       ["2", "366:23:59:59.95", "", "", ""]])],
    "factory.seed": [movie([("Include", "i.inc")]), header(
        [(f"cyfc{k}", "1.5") for k in ["R", "B", "F", "RBFGain", "RBFOffset", "TMin", "TMax"]] +
        [(f"omc{k}", "2") for k in ["TypeID", "A", "B", "C", "D", "E", "F", "Underflow", "Overflow", "TMin", "TMax",
                                     "CameraTemp", "IntTime", "StreamP2"]])],
}

for name, parts in SEEDS.items():
    with open(f"{sys.argv[1]}/{name}", "wb") as f:
        f.write(SEPARATOR.join(parts))
    with open(f"{sys.argv[1]}/{name[:-len('.seed')]}.sfmov", "wb") as f:
        f.write(parts[0])
