"""decode-frame, run as its users would: raw frames made with numpy decoded through the
registry's filters, the image it writes and the frame information it prints checked
against numpy, PIL and ffmpeg. Refused frames and command-line errors must give their exit
status and leave no output file.

usage: decode_frame_test.py PROGRAM SCRATCH_DIR     (exit status 77: modules missing)
"""
import datetime
import os
import shutil
import struct
import subprocess
import sys

try:
    import numpy as np
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

PROGRAM, SCRATCH = sys.argv[1], sys.argv[2]
rng = np.random.default_rng(48)
failures = []


def path(name):
    return os.path.join(SCRATCH, name)


def decode(frame_bytes, *args, config=None):
    """Runs the program on the frame; (exit status, image bytes or None, printed lines)."""
    with open(path("frame.raw"), "wb") as f:
        f.write(frame_bytes)
    out = path("out.raw")
    if os.path.exists(out):
        os.remove(out)
    extra = []
    if config is not None:
        with open(path("config.bin"), "wb") as f:
            f.write(config)
        extra = ["--config", path("config.bin")]
    done = subprocess.run([PROGRAM, *args, *extra, path("frame.raw"), out], capture_output=True, text=True,
                          timeout=60)
    image = open(out, "rb").read() if os.path.exists(out) else None
    return done.returncode, image, done.stdout.splitlines()


def expect(name, condition):
    if not condition:
        failures.append(name)


def entries(lines):
    return {line.split("\t")[0]: line.split("\t")[1:] for line in lines[1:]}


def check_generic():
    w, h, left, top, right, bottom = 13, 7, 2, 1, 3, 2
    stored = rng.integers(0, 65536, size=(top + h + bottom, left + w + right), dtype="<u2")
    rc, image, lines = decode(stored.tobytes(), "--type", "Grayscale (UInt16)", "--size", f"{w}x{h}",
                              "--margins", f"{left},{top},{right},{bottom}", "--ad-bits", "14", "--ad-shift", "-2")
    want = ((stored[top:top + h, left:left + w].astype(np.uint32) >> 2) & 0x3FFF).astype("<u2")
    expect("generic gray16 status", rc == 0)
    expect("generic gray16 pixels", image == want.tobytes())
    expect("generic preset line", lines[:1] == ["Preset\t0"])
    info = entries(lines)
    expect("generic frame number", info.get("FrameNumber", [None])[0] == "0")
    expect("generic time source", info.get("TimeSource", [None])[0] == "PC")

    yuy2 = np.array([16, 128, 235, 128, 126, 128, 126, 128], dtype=np.uint8)
    rc, image, _ = decode(yuy2.tobytes(), "--type", "{30983C2C-6406-41A5-83DE-C5607B7A23A5}", "--size", "2x2")
    expect("generic yuy2 by GUID", rc == 0 and image == bytes([0, 0, 0, 255, 255, 255] + [128] * 6))

    for name, args, data in (
        ("short frame", ["--size", f"{w}x{h}"], stored.tobytes()[:100]),
        ("adBits 17", ["--size", "2x2", "--ad-bits", "17"], bytes(8)),
        ("negative margin", ["--size", "2x2", "--margins", "0,-1,0,0"], bytes(8)),
    ):
        rc, image, _ = decode(data, "--type", "Grayscale (UInt16)", *args)
        expect(f"refused {name}", rc == 1 and image is None)
    for args in (["--size", "2x2"], ["--type", "Grayscale (UInt16)"], ["--type", "nothing", "--size", "2x2"],
                 ["--type", "UInt8", "--size", "0x2"]):
        rc, image, _ = decode(bytes(8), *args)
        expect(f"command line {args}", rc in (1, 2) and image is None)


def counted(text):
    data = text.encode()
    return struct.pack("<I", len(data)) + data


def filetime(moment):
    return round((moment - datetime.datetime(1601, 1, 1)) / datetime.timedelta(microseconds=1)) * 10


def irig_text(moment):
    return moment.strftime("%j:%H:%M:%S.%f")


def check_user_headers():
    stamp = datetime.datetime(2024, 2, 1, 12, 34, 56, 789012)
    # Fixed layout, both versions: (code, size, name, unit, class, type text).
    fields = [(1, 4, "Gain", "dB", "cam", "int"), (2, 2, "Count", "", "", "UInt16"), (3, 8, "Temp", "K", "", "float"),
              (0, 1, "On", "", "", "bool"), (4, 6, "Text", "", "", "ascii"), (5, 8, "Stamp", "IRIG", "", "")]
    header = (struct.pack("<iHd?", -5, 65535, 300.25, True) + b"abc\0\0\0" + struct.pack("<Q", filetime(stamp)))
    # (The program prints texts up to their first zero byte.)
    want = {"Gain": ["-5", "dB", "int"], "Count": ["65535", "", "UInt16"], "Temp": ["300.25", "K", "float"],
            "On": ["true", "", "bool"], "Text": ["abc", "", "ascii"], "Stamp": [irig_text(stamp), "IRIG", ""]}
    for version in (0x10000, 0x10001):
        config = struct.pack("<II", version, len(fields))
        for code, size, name, unit, cls, text in fields:
            config += struct.pack("<II", code, size) + counted(name) + counted(unit) + counted(cls)
            if version == 0x10001:
                config += counted(text)
        rc, _, lines = decode(header, "--type", "{C69F67A9-4197-48B8-AA6F-F4D584C02118}", "--size", "1x1",
                              config=config)
        got = {k: v for k, v in entries(lines).items() if k in want}
        if version == 0x10000:  # type texts derived from code and size
            expect("user v10000 type texts", [got[k][2] for k in ("Gain", "Count", "Temp", "On", "Text", "Stamp")] ==
                   ["Int32", "UInt16", "Flt64", "Bool", "", ""])
            for k in got:
                got[k][2] = want[k][2]
        expect(f"user config version {version:#x} rc {rc}", rc == 0 and got == want)

    # Variable layout: descriptors of (code, flags, name); texts of any length.
    descs = [(3, 0, "Gain"), (11, 0, "Note"), (12, 0x01200000, "Stamp"), (10, 0, "Temp")]
    body = b""
    for code, flags, name in descs:
        strings = counted(name) + counted("") + counted("") + counted("")
        body += struct.pack("<III", 28 + len(name), code, flags) + strings
    config = struct.pack("<III", 12 + len(body), 0x10000, len(descs)) + body
    note = "a longer note than any fixed field would hold " * 3
    header = struct.pack("<i", 7) + counted(note) + struct.pack("<Qd", filetime(stamp), 0.1)
    rc, _, lines = decode(header, "--type", "{A66E7F07-13B3-449E-AFB6-1DC85F8E1CD3}", "--size", "1x1", config=config)
    got = {k: v[0] for k, v in entries(lines).items()}
    expect(f"varuser rc {rc}", rc == 0)
    expect("varuser values", [got.get(k) for k in ("Gain", "Note", "Stamp", "Temp")] ==
           ["7", note, irig_text(stamp), "0.1"])
    rc, _, _ = decode(header, "--type", "VarUser", "--size", "1x1", config=config)
    expect("a filter name is no pixel type", rc == 1)
    hostile = struct.pack("<III", 0, 0x10000, 1) + struct.pack("<III", 0, 11, 0) + struct.pack("<I", 0xFFFFFFF0)
    rc, _, _ = decode(header, "--type", "{A66E7F07-13B3-449E-AFB6-1DC85F8E1CD3}", "--size", "1x1", config=hostile)
    expect("varuser hostile string count refused", rc == 1)


def ffmpeg_jpegls(samples, pix_fmt):
    """The one-frame JPEG-LS stream ffmpeg writes for the samples; None without ffmpeg."""
    h, w = samples.shape
    raw = path("ffmpeg_in.raw")
    samples.tofile(raw)
    out = path("ffmpeg_out.jls")
    done = subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", pix_fmt, "-s", f"{w}x{h}",
                           "-i", raw, "-frames:v", "1", "-c:v", "jpegls", "-f", "rawvideo", out],
                          capture_output=True, timeout=60)
    return open(out, "rb").read() if done.returncode == 0 else None


def check_compressed():
    h, w = 23, 37
    for name, pix_fmt, dtype in (("Mono8 MJLS", "gray", np.uint8), ("Mono16 MJLS", "gray16le", "<u2")):
        limit = 256 if dtype == np.uint8 else 65536
        samples = rng.integers(0, limit, size=(h, w)).astype(dtype)
        samples[5:15, 3:30] = samples[0, 0]  # a flat run, so that run mode is used too
        stream = ffmpeg_jpegls(samples, pix_fmt)
        expect(f"ffmpeg wrote {name}", stream is not None)
        if stream is None:
            continue
        rc, image, _ = decode(stream, "--type", name, "--size", f"{w}x{h}")
        expect(f"{name} decodes to its source", rc == 0 and image == samples.tobytes())
        rc, image, _ = decode(stream, "--type", name, "--size", f"{w + 1}x{h}")
        expect(f"{name} of another width refused", rc == 1 and image is None)
        rc, image, _ = decode(stream[: len(stream) * 3 // 4], "--type", name, "--size", f"{w}x{h}")
        expect(f"{name} truncated refused", rc == 1 and image is None)
    # ffmpeg writes no 12-bit JPEG-LS; a 16-bit stream whose frame header says 12 bits
    # must be refused by that header alone.
    stream = ffmpeg_jpegls(rng.integers(0, 4096, size=(h, w)).astype("<u2"), "gray16le")
    if stream is not None and stream[2:4] == b"\xff\xf7":
        twelve = stream[:6] + bytes([12]) + stream[7:]
        rc, image, _ = decode(twelve, "--type", "Mono16 MJLS", "--size", f"{w}x{h}")
        expect("12-bit JPEG-LS refused", rc == 1 and image is None)
    else:
        expect("ffmpeg's JPEG-LS starts with its frame header", False)

    try:
        from PIL import Image
    except ImportError:
        return
    import io
    rgb = rng.integers(0, 256, size=(h, w, 3), dtype=np.uint8)
    rgb[:, : w // 2] = [200, 30, 90]
    buffer = io.BytesIO()
    Image.fromarray(rgb).save(buffer, "JPEG", quality=90)
    jpeg = buffer.getvalue()
    as_pil = np.asarray(Image.open(io.BytesIO(jpeg)).convert("RGB"))
    # The K415 filter registers the MJPG pixel type first, under its name "W2Q Screen (MJPG)",
    # and so decodes MJPG frames; the Basic filter's name "MJPG" is refused.
    mjpg = "W2Q Screen (MJPG)"
    rc, image, _ = decode(jpeg, "--type", mjpg, "--size", f"{w}x{h}")
    expect("MJPG decodes as PIL decodes it", rc == 0 and image == as_pil.tobytes())
    rc, image, _ = decode(jpeg[: len(jpeg) // 2], "--type", mjpg, "--size", f"{w}x{h}")
    expect("truncated MJPG refused", rc == 1 and image is None)


def neighbour_means(samples, colours):
    """Bilinear demosaicing as the rule says it: every missing colour is the floored mean
    of that colour's nearest samples inside the frame (edges for green at red and blue,
    diagonals for red at blue and blue at red, the row or the column at green)."""
    h, w = samples.shape
    padded = np.zeros((h + 2, w + 2), dtype=np.int64)
    padded[1:-1, 1:-1] = samples
    inside = np.zeros((h + 2, w + 2), dtype=np.int64)
    inside[1:-1, 1:-1] = 1

    def mean(offsets):
        total = sum(padded[1 + dy : 1 + dy + h, 1 + dx : 1 + dx + w] for dx, dy in offsets)
        count = sum(inside[1 + dy : 1 + dy + h, 1 + dx : 1 + dx + w] for dx, dy in offsets)
        return total // np.maximum(count, 1)

    row, column = mean([(-1, 0), (1, 0)]), mean([(0, -1), (0, 1)])
    edges, diagonals = mean([(0, -1), (-1, 0), (1, 0), (0, 1)]), mean([(-1, -1), (1, -1), (-1, 1), (1, 1)])
    y, x = np.mgrid[0:h, 0:w]
    own = colours[y % 2, x % 2]
    row_other = colours[y % 2, (x + 1) % 2]
    out = np.zeros((h, w, 3), dtype=np.int64)
    for c in range(3):
        value = np.where(own == 1, np.where(row_other == c, row, column), np.where(c == 1, edges, diagonals))
        out[..., c] = np.where(own == c, samples, value)
    return out


def check_bayer():
    grbg = np.array([[1, 0], [2, 1]])
    rggb = np.array([[0, 1], [1, 2]])
    for name, colours, dtype, limit in (("BayerGR8", grbg, np.uint8, 256), ("BayerRG8", rggb, np.uint8, 256),
                                        ("BayerGRBG", grbg, "<u2", 65536)):
        for w, h in ((6, 6), (7, 5), (18, 4), (19, 5), (37, 9), (1280, 1024)):
            samples = rng.integers(0, limit, size=(h, w)).astype(dtype)
            want = neighbour_means(samples.astype(np.int64), colours).astype(dtype)
            rc, image, _ = decode(samples.tobytes(), "--type", name, "--size", f"{w}x{h}")
            expect(f"{name} {w}x{h} against the neighbour means", rc == 0 and image == want.tobytes())
    rc, image, _ = decode(bytes(35), "--type", "BayerGR8", "--size", "6x6")
    expect("short Bayer frame refused", rc == 1 and image is None)
    rc, image, _ = decode(bytes(36), "--type", "BayerGB8", "--size", "6x6")
    expect("BayerGB8 not demosaiced", rc == 1 and image is None)


def qvj_header(f):
    """A 128-byte QVJ header from a dict of field values, packed with struct."""
    b = bytearray(128)
    word_a = (f["locked"] << 15) | (f["day"] << 2) | (f["hour"] >> 4)
    word_b = ((f["hour"] & 15) << 12) | (f["minute"] << 6) | f["second"]
    word_c = (f["year"] << 8) | (f["usec"] >> 16)
    struct.pack_into("<BBHHHHH", b, 0, f["id"], f["clock"], word_a, word_b, word_c, f["usec"] & 0xFFFF, f["status"])
    struct.pack_into("<HHHHIIhH", b, 0x0C, *f["temps"], f["counter"], f["integration"], f["halfstep"], f["filter"])
    struct.pack_into("<5HHIIHh4BhHHHH3HIIHBBHHH", b, 0x22, *f["control"], f["sat_threshold"], f["saturation"],
                     f["period"], f["gain"], f["offset"], f["detector"], f["roic"], f["camera"], f["subtype"],
                     f["analog_offset"], *f["boards"], *f["analog_in"], f["phase"], f["lockin_period"], f["lockin"],
                     f["din"], f["dout"], f["ad"], f["serial"], f["lens_id"])
    b[0x60:0x7A] = f["lens"]
    struct.pack_into("<BBH", b, 0x7A, f["fpa_gain"], f["skimming"], f["skim_volts"])
    return bytes(b)


def qvj_texts(f, sc):
    """What the filter must print for the header, formatted by python from float32 values."""
    f32 = np.float32
    celsius = lambda v: f32(f32(v) / f32(100)) - f32(273.15)
    clock = 11100000 if f["clock"] == 1 else 6250000
    bit = lambda n: "T" if (f["status"] >> n) & 1 else "F"
    t = {"ActivePreset": str(f["status"] & 3), "FrameCounter": str(f["counter"]), "HeaderID": str(f["id"]),
         "IRIGLocked": "T" if f["locked"] else "F", "Trigger": bit(15), "VideoNUCOn": bit(4), "GigENucOn": bit(3),
         "CameraLinkNUCOn": bit(2), "FlagInFOV": bit(5)}
    t["FrontPanelTemp" if sc else "ChassisTemp"] = f"{celsius(f['temps'][0]):0.2f}"
    fpa = f32(f32(f["temps"][3]) / f32(100))
    if sc:
        t["RecordStart"] = bit(14)
        t["AirGapTemp"] = f"{celsius(f['temps'][1]):0.2f}"
        t["InternalTemp"] = f"{celsius(f['temps'][2]):0.2f}"
        if f["detector"] in (1, 2):
            fpa = fpa - f32(273.15)
    t["FPATemp"] = f"{fpa:0.2f}"
    t["IntegrationTime"] = f"{f['integration'] / (clock / 1000):f}"
    t["FilterID"] = str(f["filter"])
    t["FPAControlWord"] = "0x" + "".join(f"{w:04X}" for w in f["control"])
    t["SaturationThreshold"] = str(f["sat_threshold"])
    t["SaturatedPixels"] = str(f["saturation"] & 0x7FFFFFFF)
    t["SaturationFlag"] = "T" if f["saturation"] >> 31 else "F"
    t["FrameRate"] = f"{1.0 / (f['period'] / clock):0.2f}"
    t["DigitalGain"] = f"{f32(f['gain']) / f32(16383):0.3f}"
    t["DigitalOffset"] = f"{f['offset'] * 0.5:0.1f}"
    t["DetectorType"] = str(f["detector"])
    t["AnalogOffset"] = f"{f32(f['analog_offset']) / f32(1000):0.3f}"
    for name, v in zip(("MainBoardTemp", "PowerBoardTemp", "DigitizerBoardTemp",
                        "NUCFlagTemp" if sc else "LensTemp"), f["boards"]):
        t[name] = f"{celsius(v):0.2f}"
    for i, v in enumerate(f["analog_in"]):
        t[f"AnalogIn_{i + 1}"] = f"{f32(v) / f32(1000):0.3f}"
    t.update({"LockinPhase": str(f["phase"]), "LockinPeriod": str(f["lockin_period"]), "LockinValue": str(f["lockin"]),
              "DigitalIn": f"0x{f['din']:02X}", "DigitalOut": f"0x{f['dout']:02X}", "ADResolution": str(f["ad"]),
              "ROICType": str(f["roic"]), "CameraType": str(f["camera"]), "CameraSubType": str(f["subtype"]),
              "CameraSN": str(f["serial"]), "LensID": str(f["lens_id"])})
    if sc:
        t["SkimmingEnabled"] = "T" if f["skimming"] & 1 else "F"
        t["SkimmingVoltage"] = f"{f32(f['skim_volts']) / f32(100):0.3f}"
        gain, roic = f["fpa_gain"], f["roic"]
        t["FPAGain"] = (("Low" if gain else "High") if roic == 10 else
                        ({0: "High", 1: "Med"}.get(gain, "Low")) if roic in (19, 20) else str(gain))
    return t


def random_qvj_fields(roic, lens):
    r = lambda hi: int(rng.integers(0, hi))
    return {"id": r(256), "clock": int(rng.choice([1, 0])), "locked": r(2), "day": r(366) + 1, "hour": r(24),
            "minute": r(60), "second": r(60), "year": 24, "usec": r(1000000), "status": r(65536),
            "temps": [r(65536) for _ in range(4)], "counter": r(2**32), "integration": r(2**32) or 1,
            "halfstep": r(65536) - 32768, "filter": r(65536), "control": [r(65536) for _ in range(5)],
            "sat_threshold": r(65536), "saturation": r(2**32), "period": r(2**32) or 1, "gain": r(65536),
            "offset": r(65536) - 32768, "detector": r(3), "roic": roic, "camera": r(256), "subtype": r(256),
            "analog_offset": r(65536) - 32768, "boards": [r(65536) for _ in range(4)],
            "analog_in": [r(65536) for _ in range(3)], "phase": r(2**32), "lockin_period": r(2**32),
            "lockin": r(65536), "din": r(256), "dout": r(256), "ad": r(65536), "serial": r(65536),
            "lens_id": r(65536), "lens": lens, "fpa_gain": r(3), "skimming": r(256), "skim_volts": r(65536)}


def check_qvj():
    w, h = 64, 3
    krel3 = bytearray(26)
    krel3[0], krel3[1] = 3, 1  # kind 3, byte-packed Krel layout
    struct.pack_into("<H", krel3, 2, 250)  # 25.0 mm
    for name, sc in (("QVJ-RS", False), ("QVJ-SC", True)):
        for roic in (10, 12, 19, 5):
            f = random_qvj_fields(roic, bytes(krel3))
            pixels = rng.integers(0, 65536, size=(h, w), dtype="<u2")
            header = qvj_header(f)
            frame = header + bytes(w * 2 - 128) + pixels.tobytes()
            rc, image, lines = decode(frame, "--type", name, "--size", f"{w}x{h}")
            got = entries(lines)
            want = qvj_texts(f, sc)
            expect(f"{name} roic {roic} status {rc}", rc == 0 and image == pixels.tobytes())
            bad = [k for k, v in want.items() if got.get(k, [None])[0] != v]
            expect(f"{name} roic {roic} items {bad[:4]}", not bad)
            expect(f"{name} item count", len([k for k in got if k not in ("Time", "FrameNumber", "Preset",
                                                                          "TimeSource")]) ==
                   (40 if not sc else 46 + 5 + (2 if roic in (5, 12) else 0)))
            if sc and roic == 12:
                expect("QVJ-SC field of view 560.000", got.get("IHFOV", [None])[0] == "560.000")
            expect(f"{name} preset line", lines[0] == f"Preset\t{f['status'] & 3}")
        rc, image, _ = decode(qvj_header(f)[: 95 if not sc else 125], "--type", name + "", "--size", "40x1")
        expect(f"{name} short frame refused", rc == 1 and image is None)


os.makedirs(SCRATCH, exist_ok=True)
check_qvj()
check_generic()
check_bayer()
check_compressed()
check_user_headers()
for name in failures:
    print("FAIL:", name)
shutil.rmtree(SCRATCH, ignore_errors=True)
sys.exit(1 if failures else 0)
