#!/usr/bin/python3
"""Fixtures of the SEQ readers, written from the format tables with struct and numpy, and
the checks of what the readers deliver.

usage:
  seq_fixtures.py write DIR          writes every fixture (and expected.txt) into DIR
  seq_fixtures.py check NAME FRAMES  compares the raw uint16 frames the reader delivered
                                     (FRAMES, host order, frame after frame) with fixture NAME
  seq_fixtures.py walk FILE W H N    walks a SEQ-IDG file written by the project's writer
                                     (W x H, N frames) and checks header, slots and records

Pixels: stored pixel (x, y) of frame f is (x * 3 + y * 7 + f * 11) modulo 65536 for the
ZQM and AIDI fixtures, and (x + 5 * y + 97 * counter) modulo 65536 for SEQ-IDG.
"""
import datetime
import os
import struct
import sys

import numpy as np

FILETIME_EPOCH = datetime.datetime(1601, 1, 1)


def aff(slots, capacity=None, creator=b"fixture"):
    """An AFF container: slots are (type, subtype, version, element size, count, data)."""
    capacity = len(slots) if capacity is None else capacity
    header = b"AFF\0" + creator.ljust(16, b"\0") + struct.pack(">4I", 100, 64, capacity, len(slots) + 1)
    header += bytes(16) + struct.pack(">I", 0) + bytes(8)
    offset = 64 + 32 * capacity
    table = b""
    for n, (kind, sub, version, size, count, data) in enumerate(slots):
        table += struct.pack(">HHIIIIIII", kind, sub, version, n + 1, offset, size, 0, count, 0)
        offset += len(data)
    return header + table.ljust(32 * capacity, b"\0") + b"".join(s[5] for s in slots)


# ---- SEQ-AFF-ZQM ----------------------------------------------------------------------

def stored_image(width, height, frame):
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    return ((x * 3 + y * 7 + frame * 11) % 65536).astype(np.uint16)


ZQM_WINDOW = (10, 329, 5, 244)  # columns, rows (inclusive)
ZQM_ROW, ZQM_ROWS = 640, 245


def zqm_header(endian, frame, window=ZQM_WINDOW, row=ZQM_ROW):
    h = bytearray(568)
    x1, x2, y1, y2 = window
    struct.pack_into(endian + "HH", h, 0, 2, row)
    struct.pack_into(endian + "4H", h, 10, x1, x2, y1, y2)
    struct.pack_into(endian + "6f", h, 44, 0.95, 12.5, 295.0, 0.0, 290.0, 0.4)
    struct.pack_into(endian + "8f", h, 68, *[1.5 + i for i in range(8)])
    struct.pack_into(endian + "2f", h, 100, 373.0, 253.0)
    for offset, text in ((112, b"ZQM880 Camera"), (133, b"P-133"), (143, b"S-143"), (153, b"Lens 13mm"),
                         (164, b"LP-164"), (174, b"LS-174"), (188, b"Filter F"), (199, b"FP-199"),
                         (209, b"FS-209")):
        h[offset:offset + len(text)] = text
    struct.pack_into(endian + "if", h, 268, -3, 2.5)
    struct.pack_into(endian + "f", h, 284, 0.125)
    struct.pack_into(endian + "HHHhHH", h, 288, 100, 16000, 0, -7, 0x1111, 0x2222)
    struct.pack_into(endian + "II", h, 392, 1700000000 + frame, 250)
    struct.pack_into(endian + "I", h, 544, 1000 + frame)
    return bytes(h)


def zqm_file(endian, frames, window=ZQM_WINDOW, row=ZQM_ROW, rows=ZQM_ROWS, count=None, subtype=3, version=100):
    records = b""
    for f in range(frames):
        pixels = stored_image(row, rows, f).astype(endian + "u2").tobytes()
        records += zqm_header(endian, f, window, row) + pixels
    size = 568 + row * rows * 2
    return aff([(1, subtype, version, size, frames if count is None else count, records)])


def zqm_expected(frames):
    x1, x2, y1, y2 = ZQM_WINDOW
    return [stored_image(ZQM_ROW, ZQM_ROWS, f)[y1:y2 + 1, x1:x2 + 1] for f in range(frames)]


# ---- SEQ-AIDI -------------------------------------------------------------------------

AIDI_W, AIDI_H = 320, 240
AIDI_SECONDS = (21600, 1710525600, 1710525601)


def aidi_record(endian, frame, width=AIDI_W, height=AIDI_H, control=512, pixels=5120):
    magic = b"AI01" if endian == ">" else b"DI01"
    scanner = bytearray(512)
    scanner[0:6] = magic + b"\0\x07"
    struct.pack_into(endian + "4I", scanner, 10, pixels, control, 4608, 5110)
    struct.pack_into(endian + "HH", scanner, 26, height, width)
    for offset, text in ((30, b"AIDI Scanner"), (52, b"SN52"), (64, b"Lens 64"), (86, b"LS86"),
                         (132, b"Filter 132"), (154, b"FS154")):
        scanner[offset:offset + len(text)] = text
    struct.pack_into(endian + "14f", scanner, 170, *[10.0 + i for i in range(14)])
    ctrl = bytearray(4096)
    struct.pack_into(endian + "h", ctrl, 2018, -5)
    struct.pack_into(endian + "6d", ctrl, 2024, 291.0, 292.0, 0.9, 7.5, 0.8, 0.45)
    sw = bytearray(502)
    struct.pack_into(endian + "III", sw, 4, 0, AIDI_SECONDS[frame % 3], 0x10000 + 123)
    hw = bytes(10)
    image = stored_image(width, height, frame).astype(endian + "u2").tobytes()
    record = bytearray(5120 + width * height * 2)
    record[0:512] = scanner
    record[control:control + 4096] = ctrl
    record[4608:5110] = sw
    record[5110:5120] = hw
    record[pixels:pixels + len(image)] = image
    return bytes(record)


def aidi_file(endian, frames):
    return b"".join(aidi_record(endian, f) for f in range(frames))


# ---- SEQ-IDG --------------------------------------------------------------------------

def filetime(when):
    return (when - FILETIME_EPOCH) // datetime.timedelta(microseconds=1) * 10


def idg_header(width, height, counter, when, t_max, header_row=True, model=b"Camera R9100 core", t_min=260.0,
               rbf_gain=1.0, frame_rate=30):
    h = bytearray(1236)
    h[0:3] = b"VF2"
    y1 = 1 if header_row else 0
    struct.pack_into("<4H", h, 78, 0, width - 1, y1, y1 + height - 1)
    struct.pack_into("<8f", h, 140, 0.97, 294.0, 296.0, 4.0, 0.35, 0.99, 297.0, 0.96)
    struct.pack_into("<3f", h, 196, 1.0e8, 3000.0, 1.0)
    struct.pack_into("<5f", h, 308, 0.008, 0.012, -0.002, -0.006, 0.8)
    struct.pack_into("<3f", h, 352, t_max, t_max + 5, t_max + 10)
    struct.pack_into("<f", h, 368, t_min)
    struct.pack_into("<f", h, 372, t_min - 5)
    h[388:388 + min(len(model), 32)] = model[:32]
    struct.pack_into("<f", h, 610, t_min - 10)
    struct.pack_into("<H", h, 674, 2)
    struct.pack_into("<2f", h, 678, rbf_gain, 0.0)
    struct.pack_into("<Q", h, 1010, filetime(when))
    struct.pack_into("<IH", h, 1018, counter, frame_rate)
    struct.pack_into("<7f", h, 1038, 300.15, 301.15, 80.0, 0, 0, 0, 0)
    return bytes(h)


def idg_pixels(width, height, counter):
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    return ((x + 5 * y + 97 * counter) % 65536).astype("<u2")


IDG_W, IDG_H = 64, 48
IDG_START = datetime.datetime(2024, 3, 15, 12, 0, 0)


def preset_block(fov=None, auto=None, superframing=0, integration=0.0):
    b = bytearray(64)
    struct.pack_into("<Id", b, 0, superframing, integration)
    if fov:
        struct.pack_into("<ddI", b, 16, fov[0], fov[1], 1)
    if auto:
        struct.pack_into("<ddI", b, 36, auto[0], auto[1], 1)
    else:
        struct.pack_into("<I", b, 52, 0)
    return bytes(b)


def idg_file(counters, t_max, header_row=True, block=None, rbf_gain=1.0, model=b"Camera R9100 core", count=None):
    size = 1236 + (IDG_H + (1 if header_row else 0)) * IDG_W * 2
    records = b""
    for c in counters:
        when = IDG_START + datetime.timedelta(milliseconds=40 * c)
        records += idg_header(IDG_W, IDG_H, c, when, t_max, header_row, model, rbf_gain=rbf_gain)
        if header_row:
            records += struct.pack("<%dH" % IDG_W, *[(0xA000 + i) for i in range(IDG_W)])
        records += idg_pixels(IDG_W, IDG_H, c).tobytes()
    slots = [(0x0F05, 0, 100, 64, 1, block or preset_block(integration=1000.0))]
    slots.append((5, 3, 103, size, len(counters) if count is None else count, records))
    return aff(slots, creator=b"Zentrix")


def thresholds(t_min, t_max, rbf_gain=1.0, rbf_offset=0.0):
    r, b, f = np.float32(1.0e8), np.float32(3000.0), np.float32(1.0)
    out = []
    for t in (t_min, t_max):
        value = (r / (np.exp(b / np.float32(t), dtype=np.float32) - f)) / np.float32(rbf_gain) + np.float32(rbf_offset)
        out.append(int(np.int16(np.int32(np.trunc(value)))))
    return out


def write_all(directory):
    def put(name, data):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)

    put("zqm.seq", zqm_file("<", 3))
    put("zqm_swapped.seq", zqm_file(">", 3))
    put("zqm_count0.seq", zqm_file("<", 1, count=0))
    put("zqm_subtype0.seq", zqm_file("<", 1, subtype=0))
    put("zqm_version99.seq", zqm_file("<", 1, version=99))
    put("zqm_full_rows.seq", zqm_file("<", 2, window=(0, 639, 5, 244)))
    put("aidi_le.seq", aidi_file("<", 3))
    put("aidi_be.seq", aidi_file(">", 3))
    put("aidi_long.seq", aidi_file("<", 3) + b"\0")
    put("aidi_short.seq", aidi_file("<", 3)[:-1])
    second = aidi_record("<", 1, width=321)[:5120 + AIDI_W * AIDI_H * 2]
    put("aidi_mixed.seq", aidi_record("<", 0) + second + aidi_record("<", 2))
    # A file set of three presets: counters interleave, presets 1 and 2 store no header row.
    t_max = {0: 350.0, 1: 300.0, 2: 320.0}
    put("rec-PS0.seq", idg_file([0, 3, 6], t_max[0]))
    put("rec-PS1.seq", idg_file([1, 4, 7], t_max[1], header_row=False,
                                block=preset_block(auto=(0.5, 0.25), integration=2000.0)))
    put("rec-PS2.seq", idg_file([2, 5, 8], t_max[2], header_row=False, model=b"X" * 32))
    put("rec-PS4.seq", idg_file([0], 330.0))
    # Presets 0, 2 and 3: preset 3's RBF gain 0 gives no finite threshold.
    put("gap-PS0.seq", idg_file([0, 3], 350.0))
    put("gap-PS2.seq", idg_file([1], 310.0))
    put("gap-PS3.seq", idg_file([2], 330.0, rbf_gain=0.0))
    put("empty.seq", idg_file([], 330.0, count=0))
    with open(os.path.join(directory, "expected.txt"), "w") as f:
        for p, t in t_max.items():
            f.write("rec.threshold%d %d %d\n" % ((p,) + tuple(thresholds(260.0, t))))
        f.write("gap.threshold0 %d %d\n" % tuple(thresholds(260.0, 350.0)))
        f.write("gap.threshold2 %d %d\n" % tuple(thresholds(260.0, 310.0)))
        f.write("rec.time0 %d\n" % filetime(IDG_START))


def write_seeds(directory):
    """Small inputs for the fuzz targets: tiny frames of each reader."""
    global ZQM_WINDOW, ZQM_ROW, ZQM_ROWS, IDG_W, IDG_H
    saved = (ZQM_WINDOW, ZQM_ROW, ZQM_ROWS, IDG_W, IDG_H)
    ZQM_WINDOW, ZQM_ROW, ZQM_ROWS, IDG_W, IDG_H = (1, 4, 0, 2), 8, 3, 4, 3

    def put(name, data):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)

    tiny = dict(window=ZQM_WINDOW, row=ZQM_ROW, rows=ZQM_ROWS)
    put("zqm_two.seq", zqm_file("<", 2, **tiny))
    put("zqm_swapped.seq", zqm_file(">", 1, **tiny))
    put("zqm_window_past_row.seq", zqm_file("<", 1, window=(4, 9, 0, 2), row=ZQM_ROW, rows=ZQM_ROWS))
    put("idg_two.seq", idg_file([0, 1], 330.0))
    put("idg_no_row.seq", idg_file([0], 330.0, header_row=False))
    put("idg_count0.seq", idg_file([0], 330.0, count=0))
    put("idg_huge_count.seq", idg_file([0], 330.0, count=0xFFFFFFFF))
    aidi = bytearray(aidi_record("<", 0, width=4, height=3))
    put("aidi_le.aidi", bytes(aidi) * 2)
    put("aidi_be.aidi", aidi_record(">", 0, width=4, height=3))
    bad = bytearray(aidi)
    struct.pack_into("<I", bad, 14, 0xFFFFFF00)
    put("aidi_far_block.aidi", bytes(bad))
    ZQM_WINDOW, ZQM_ROW, ZQM_ROWS, IDG_W, IDG_H = saved


# ---- checks ---------------------------------------------------------------------------

def check(name, frames_path):
    delivered = np.fromfile(frames_path, dtype=np.uint16)
    if name.startswith("zqm"):
        expected = zqm_expected(3)
    elif name.startswith("aidi"):
        expected = [stored_image(AIDI_W, AIDI_H, f) for f in range(3)]
    else:  # a merged SEQ-IDG set: counters 0 to 8 in order
        expected = [idg_pixels(IDG_W, IDG_H, c).astype(np.uint16) for c in range(9)]
    expected = np.concatenate([e.ravel() for e in expected])
    if delivered.shape != expected.shape or not np.array_equal(delivered, expected):
        print("frames differ from the fixture")
        return 1
    return 0


def walk(path, width, height, frames):
    data = open(path, "rb").read()
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append("%s: %r, expected %r" % (what, got, want))

    expect("magic", data[:4], b"AFF\0")
    expect("creator", data[4:20], b"Zentrix".ljust(16, b"\0"))
    version, table, capacity, next_id = struct.unpack(">4I", data[20:36])
    expect("format version", version, 100)
    expect("table offset", table, 64)
    expect("slots", capacity, 2)
    expect("next id", next_id, 3)
    slots = [struct.unpack(">HHIIIIIII", data[64 + 32 * n:96 + 32 * n]) for n in range(capacity)]
    expect("preset slot", slots[0][:7], (0x0F05, 0, 100, 1, 320, 64, 0))
    record = 1236 + (height + 1) * width * 2
    expect("frame slot", slots[1][:7], (5, 3, 103, 2, 384, record, 0))
    expect("frame count", slots[1][7], frames)
    expect("file size", len(data), 384 + record * frames)
    for f in range(frames):
        h = data[384 + f * record:384 + f * record + 1236]
        expect("signature", h[:8], b"VF2".ljust(8, b"\0"))
        expect("window", struct.unpack("<4H", h[78:86]), (0, width - 1, 1, height))
        expect("reflected temperature bits", h[144:148], struct.pack("<I", 0x43929333))
        expect("counter", struct.unpack("<I", h[1018:1022])[0], f)
        row = np.frombuffer(data, "<u2", width, 384 + f * record + 1236)
        expect("header row tail", int(row[96:].max(initial=0)), 0)
    return 1 if problems and not print("\n".join(problems)) else 0


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write_all(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "walk":
        sys.exit(walk(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])))
    sys.exit(2)
