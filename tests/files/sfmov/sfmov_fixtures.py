"""Independent side of the SFMOV tests, run with Debian's python3, struct and numpy.

listdir DIR OUT   writes the sorted names of DIR's entries into OUT, one a line.
write DIR   writes movies the way the file layout describes them (a SAF text header, then
            raw frames) and, beside each, what the reader must deliver:
  types/<name>.sfmov    one movie per element type and byte order, <name>.expect the frames
                        as numpy holds them (little-endian, rows back to back);
  count5.sfmov, count5b.sfmov   10 x 10 UInt16 with 1000 and 1100 data bytes (5 frames);
  set/run-PS<p>.sfmov   a three-preset set with an include file, a POD table per preset,
                        gain and offset tables for preset 0, a mask and a settings file;
                        set/expected.txt holds the values the records must carry (merge
                        thresholds computed in numpy float32), set/frames.expect the
                        frames in the order of the POD tables' "DptNum" column,
                        set/mask.expect the decoded preset maps, set/gain.expect and
                        set/offset.expect the tables as numpy.fromfile reads them.
  ../outside.sbp        a bad-pixel table outside the movie's folder that preset 2's header
                        names as "../outside.sbp": it must never be read, listed or moved.
"""
import os
import struct
import sys

import numpy as np

W, H = 7, 5


def header(keys):
    lines = ["HdSize auto"] + [f"{k} {v}" for k, v in keys] + ["DATA"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def write_movie(path, keys, data):
    with open(path, "wb") as f:
        f.write(header(keys))
        f.write(data)


def formula(n, w=W, h=H):
    z, y, x = np.meshgrid(np.arange(n), np.arange(h), np.arange(w), indexing="ij")
    return (x * 37 + y * 101 + z * 7).astype(np.int64)


def write_types(folder):
    os.makedirs(folder, exist_ok=True)
    n = 3
    k = formula(n)
    base = [("KeyWrd", "IMG"), ("xPixls", W), ("yPixls", H)]
    movies = {
        "int16": ("Int16", (k * 97 % 65536 - 32768).astype("<i2"), None),
        "uint16": ("UInt16", (k * 97 % 65536).astype("<u2"), None),
        "uint16be": ("UInt16", (k * 97 % 65536).astype(">u2"), "HL"),
        "int16be": ("int16", (k * 97 % 65536 - 32768).astype(">i2"), "HL"),
        "uint16lh": ("UInt16", (k * 97 % 65536).astype("<u2"), "LH"),
        "flt32": ("Flt32", (k * 0.25 - 100.0).astype("<f4"), None),
        "flt32be": ("Flt32", (k * 0.25 - 100.0).astype(">f4"), "HL"),
    }
    for name, (datype, frames, order) in movies.items():
        keys = base + [("DaType", datype)] + ([("BytOrd", order)] if order else [])
        write_movie(f"{folder}/{name}.sfmov", keys, frames.tobytes())
        frames.astype(frames.dtype.newbyteorder("<")).tofile(f"{folder}/{name}.expect")
    # RGB24: three bytes per element; a big-endian element is stored reversed whole.
    rgb = np.stack([k % 256, (k * 3) % 256, (k * 5) % 256], axis=-1).astype(np.uint8)
    write_movie(f"{folder}/rgb24.sfmov", base + [("DaType", "RGB24")], rgb.tobytes())
    rgb.tofile(f"{folder}/rgb24.expect")
    write_movie(f"{folder}/rgb24be.sfmov", base + [("DaType", "RGB24"), ("BytOrd", "HL")], rgb[..., ::-1].tobytes())
    rgb.tofile(f"{folder}/rgb24be.expect")
    ten = [("KeyWrd", "IMG"), ("xPixls", 10), ("yPixls", 10), ("DaType", "UInt16")]
    write_movie(f"{folder}/count5.sfmov", ten, bytes(range(250)) * 4)
    write_movie(f"{folder}/count5b.sfmov", ten, bytes(range(250)) * 4 + bytes(100))


def norm_header(kind, w, h, subframe):
    stamp = b"2026-12-18 07:00".ljust(18, b"\0")
    return struct.pack("<BBHHH18sB2sHf", 2, kind, w, h, subframe, stamp, 0, b"\1\1", 1, 0.0) + bytes(384)


def pod_table(rows, names):
    keys = [("KeyWrd", "POD"), ("NumDPs", len(rows)), ("NParam", len(names)), ("PNSize", 20), ("PUSize", 20),
            ("PCSize", 20)]
    text = "\t".join(names) + "\r\n"
    text += "\t".join("None" for _ in names) + "\r\n"
    text += "\t".join("Unclassified" for _ in names) + "\r\n"
    for row in rows:
        text += "\t".join(str(v) for v in row) + "\r\n"
    return header(keys) + text.encode("ascii")


def write_set(folder):
    os.makedirs(folder, exist_ok=True)
    counts = [2, 3, 2]
    # Global order by "DptNum": 0:P0 1:P1 2:P2 3:P1 4:P0 5:P2 6:P1
    dptnum = {0: [0, 4], 1: [1, 3, 6], 2: [2, 5]}
    cyanel = {p: dict(R=np.float32(400000.0 + 1000 * p), B=np.float32(1400.0 + 10 * p), F=np.float32(1.0),
                      RBFGain=np.float32(1.5), RBFOffset=np.float32(100.0 * p),
                      TMin=np.float32(260.0 + p), TMax=np.float32([400.0, 300.0, 350.0][p])) for p in range(3)}
    include = [("zqxCameraName", "Fixture Camera"), ("EuRaw", "Eu"), ("StdUnt", "8"), ("ADBits", "14"),
               ("IHFOV", "0.5"), ("IVFOV", "0.25"), ("MSKFile", "run.msk")]
    for key in ["AtmA1", "AtmA2", "AtmB1", "AtmB2", "AtmX", "TCPModel", "TCPGain", "TCPR", "TCPB", "TCPF", "TypeOfLCorr",
                "GLens", "GeThick", "GeAbs", "GeK", "TMaxClip", "TMaxWarn", "TMinClip", "TMinWarn"] + \
               [f"TCP{i}" for i in range(7)] + [f"TSTemp{i}" for i in range(7)]:
        include.append((f"cyfc{key}", "1"))
    for p in range(3):
        for key, value in cyanel[p].items():
            include.append((f"cyfc{key}_{p}", repr(float(value))))
        include.append((f"ITime_{p}", str(100 * (p + 1))))
    with open(f"{folder}/run.inc", "wb") as f:
        f.write(header(include))
    frames = []
    for p in range(3):
        data = ((formula(counts[p], 8, 6) * 13 + 1000 * p) % 65536).astype("<u2")
        frames.append(data)
        keys = [("KeyWrd", "IMG"), ("xPixls", 8), ("yPixls", 6), ("DaType", "UInt16"), ("SUBFRAME", p),
                ("Include", "run.inc"), ("REFile", f"run-PS{p}.pod"), ("FRate", "30")]
        if p == 0:
            keys += [("CGFile", "run-PS0.scg"), ("COFile", "run-PS0.sco")]
        if p == 2:
            keys += [("BPFile", "../outside.sbp")]
        write_movie(f"{folder}/run-PS{p}.sfmov", keys, data.tobytes())
        rows = [[f"100:10:00:{d:02d}.000", d, "0.5", "0.25", "4", 12.5 + d] for d in dptnum[p]]
        with open(f"{folder}/run-PS{p}.pod", "wb") as f:
            f.write(pod_table(rows, ["Time", "DptNum", "ihfov", "ivfov", "tpfact", "sltrng"]))
    rng = np.random.default_rng(7)
    gain = rng.uniform(0.5, 1.5, size=(6, 8)).astype("<f4")
    offset = rng.integers(-100, 100, size=(6, 8)).astype("<i2")
    with open(f"{folder}/run-PS0.scg", "wb") as f:
        f.write(norm_header(0, 8, 6, 0) + gain.tobytes())
    with open(f"{folder}/run-PS0.sco", "wb") as f:
        f.write(norm_header(1, 8, 6, 0) + offset.tobytes())
    np.fromfile(f"{folder}/run-PS0.scg", dtype="<f4", offset=419).tofile(f"{folder}/gain.expect")
    np.fromfile(f"{folder}/run-PS0.sco", dtype="<i2", offset=419).tofile(f"{folder}/offset.expect")
    with open(f"{os.path.dirname(folder)}/outside.sbp", "wb") as f:
        f.write(norm_header(2, 8, 6, 2) + bytes(48))
    order = []
    for g in range(7):
        p = next(q for q in range(3) if g in dptnum[q])
        order.append(frames[p][dptnum[p].index(g)])
    np.stack(order).astype("<u2").tofile(f"{folder}/frames.expect")
    # Mask: SubframeCount 3, so 3, 4 and 5 stand for the first, the last and the previous
    # pixel's preset; 9 names no preset.
    codes = rng.choice([0, 1, 2, 3, 4, 5, 9], size=(7, 6, 8)).astype(np.uint8)
    decoded = np.zeros_like(codes)
    for g in range(7):
        prev = 0
        for i, b in enumerate(codes[g].ravel()):
            v = {3: 0, 4: 2, 5: prev}.get(int(b), int(b))
            v = v if v < 8 else 255
            decoded[g].flat[i] = v
            prev = v
    mask_keys = [("KeyWrd", "IMG"), ("xPixls", 8), ("yPixls", 6), ("DaType", "Int8"), ("MSKFileVersion", 1),
                 ("FirstSubframe", 0), ("LastSubframe", 2), ("SubframeCount", 3), ("SubframesUsed", "0,1,2")]
    write_movie(f"{folder}/run.msk", mask_keys, codes.tobytes())
    decoded.tofile(f"{folder}/mask.expect")
    with open(f"{folder}/run-PSX.qzrset", "wb") as f:
        f.write(b"<settings kept=\"yes\"/>")
    # Merge order by descending TMax... ascending float key, thresholds per preset in float32.
    lines = []
    keyed = sorted(range(3), key=lambda p: (cyanel[p]["TMax"], -100 * (p + 1)))
    lines.append("order " + " ".join(str(p) for p in keyed))
    for p in range(3):
        c = cyanel[p]
        for name, t in (("low", c["TMin"]), ("high", c["TMax"])):
            with np.errstate(all="ignore"):
                value = c["R"] / (np.exp(np.float32(c["B"] / t), dtype=np.float32) - c["F"]) / c["RBFGain"] + c["RBFOffset"]
            value = np.float32(value)
            lines.append(f"{name}{p} {int(np.clip(np.trunc(value), 0, 65535))}")
    with open(f"{folder}/expected.txt", "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "listdir":
        with open(sys.argv[3], "w") as f:
            f.write("\n".join(sorted(os.listdir(sys.argv[2]))) + "\n")
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write_types(f"{sys.argv[2]}/types")
        write_set(f"{sys.argv[2]}/inner/set")
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
