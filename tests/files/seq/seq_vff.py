"""Independent side of the SEQ-VFF tests, run with Debian's python3 (struct, numpy, PIL) and
ffmpeg.

write DIR            writes the reader's fixtures (raw pixels in both byte orders, half-size,
                     PNG, JPEG-LS, a visual JPEG, measurement objects in both orders, a stored
                     workspace, field of view, a version-101 record) into DIR.
records DIR          writes bare VFF records, little- and big-endian, for the container tests.
seeds DIR            writes the fuzz seeds (the fixtures, crafted tables, bare blocks).
walk FILE            checks every record of FILE (magic, byte order, table at 64, entries
                     inside their record and apart, records back to back) and prints one
                     line per record, one per entry and the sha256 of every pixel block;
                     a trailing record of another size is walked too. Exit 1 on a fault.
written FILE W H N   checks a file the project's writer made without optional blocks: the
                     layout of first and later records, their sizes and the pixels.
"""
import hashlib
import os
import struct
import subprocess
import sys

import numpy as np
from PIL import Image

W, H = 64, 48
MAGIC = b"VFF\0"


def formula(w=W, h=H, frame=0):
    y, x = np.mgrid[0:h, 0:w]
    return ((x * 37 + y * 101 + frame * 7) * 97 % 65536).astype(np.uint16)


# ---- records ------------------------------------------------------------------------

def record(entries, order="<", version=100, stored_end=0, slots=None, table_offset=64):
    """One VFF record: entries are (type, subtype, version, bytes), blocks after the table."""
    slots = len(entries) if slots is None else slots
    header = bytearray(64)
    header[0:4] = MAGIC
    header[4:11] = b"pytest\0"
    struct.pack_into(order + "IIII", header, 20, version, table_offset, slots, len(entries) + 1)
    # The word reads 1 little-endian only in a little-endian record.
    struct.pack_into(order + "H", header, 36, 1)
    struct.pack_into(order + "I", header, 52, stored_end)
    table = bytearray(slots * 32)
    offset = table_offset + slots * 32
    blocks = b""
    for i, (tag, sub, ver, data) in enumerate(entries):
        struct.pack_into(order + "HHIIII", table, i * 32, tag, sub, ver, i + 1, offset, len(data))
        blocks += data
        offset += len(data)
    gap = bytes(table_offset - 64)
    return bytes(header) + gap + bytes(table) + blocks


def basic(w=W, h=H, frame=0, order="<", replication=0, marks=None, model=b"K415sc camera"):
    b = bytearray(2428)
    struct.pack_into(order + "HHH", b, 0, 2, w, h)
    struct.pack_into(order + "HHHH", b, 10, 0, w - 1, 0, h - 1)
    struct.pack_into(order + "HH", b, 22, replication, frame)
    struct.pack_into(order + "8f", b, 32, 0.95, 3.5, 290.0, 291.0, 292.0, 0.9, 0.8, 0.4)
    struct.pack_into(order + "3f", b, 88, 15000.0, 1400.0, 1.0)
    struct.pack_into(order + "5f", b, 112, 0.1, 0.2, 0.3, 0.4, 1.9)
    struct.pack_into(order + "6f", b, 144, 423.0, 253.0, 433.0, 243.0, 413.0, 263.0)
    b[212:212 + len(model)] = model
    b[244:248] = b"P123"
    b[260:264] = b"S456"
    b[368:372] = b"L25m"
    struct.pack_into(order + "ff", b, 776, 12.5, 1.25)
    struct.pack_into(order + "HHH", b, 784, 100, 60000, 1)
    struct.pack_into(order + "ff", b, 792, 0.001, 0.002)
    # 2026-01-15 12:00:00.250 plus one second per frame, time-zone value -60.
    struct.pack_into(order + "IIh", b, 900, 1768478400 + frame, 250 + frame, -60)
    if marks is not None:
        struct.pack_into(order + "HHH", b, 960, 1, 0, marks)
    struct.pack_into(order + "H", b, 1124, 30)
    return bytes(b)


def pixels(arr, subtype=2):
    return (1, subtype, 100, bytes(32) + arr)


def raw_record(w=W, h=H, frame=0, order="<", extra=()):
    arr = formula(w, h, frame).astype(order + "u2").tobytes()
    return record([*extra, (32, 0, 105, basic(w, h, frame, order)), pixels(arr)], order)


# ---- measurement objects ---------------------------------------------------------------

def measure_item(o, kind, number, shape, data=b"", label=b"", flags=1, emissivity=0.5, distance=4.0):
    head = struct.pack(o + "12H3f", 0, 0, len(shape), len(label), 0, kind, number, 0, 0, 0, 0, flags,
                       emissivity, distance, 0.0)
    return bytearray(head + shape + data + label)


def measure_block(o):
    items = [
        measure_item(o, 1, 1, struct.pack(o + "hh", 5, 6), label=b"spot"),
        measure_item(o, 2, 2, struct.pack(o + "hhhh", 10, 20, 30, 40)),
        measure_item(o, 3, 3, struct.pack(o + "6h", 20, 15, 26, 15, 20, 11)),
        measure_item(o, 4, 4, struct.pack(o + "hhhh", 1, 2, 7, 8)),
        measure_item(o, 5, 9, struct.pack(o + "hh", 0, 0)),
        measure_item(o, 6, 5, struct.pack(o + "4Hff4H", 3, 0, 0, 1, 310.0, 300.0, 0, 0, 0, 0)),
        measure_item(o, 6, 6, struct.pack(o + "4Hff4H", 2, 0, 0, 1, 310.0, 300.0, 0, 0, 0, 0)),
        measure_item(o, 6, 10, struct.pack(o + "4HII4H", 1, 0, 0, 0, 9000, 8000, 0, 0, 0, 0)),
        measure_item(o, 9, 7, struct.pack(o + "HHH", 3, 8, 8) + bytes(2),
                     data=struct.pack(o + "6h", 1, 1, 5, 1, 5, 5) + bytes(12)),
        measure_item(o, 10, 8, struct.pack(o + "HHH", 3, 8, 8) + bytes(2),
                     data=struct.pack(o + "6h", 2, 2, 9, 2, 9, 9) + bytes(12)),
    ]
    block = bytearray(struct.pack(o + "6H", 1, 12, 36, 0, 0, 0))
    for i, item in enumerate(items):
        if i + 1 < len(items):
            struct.pack_into(o + "H", item, 0, len(item))
        block += item
    return bytes(block)


def fusion_block(mode=1, sub=7, blending=0):
    f = bytearray(73)
    struct.pack_into("<hhhh", f, 8, 3, 60, 4, 40)
    f[19] = blending
    struct.pack_into("<f", f, 24, 0.75)
    struct.pack_into("<iI", f, 52, 9000, 3001)
    f[60], f[61] = mode, sub
    struct.pack_into("<f", f, 68, 2.5)
    return bytes(f)


def fov_block():
    f = bytearray(64)
    struct.pack_into("<II2dI2dI", f, 8, 0, 1, 0.001, 0.002, 1, 0.003, 0.004, 1)
    return bytes(f)


def workspace_block(text):
    return struct.pack("<I", len(text)) + text


def jpeg_ls(arr, path):
    raw = path + ".raw"
    arr.astype("<u2").tofile(raw)
    h, w = arr.shape
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "gray16le", "-s",
                    f"{w}x{h}", "-i", raw, "-c:v", "jpegls", "-f", "image2", path], check=True)
    os.remove(raw)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def encoded(arr, fmt, path):
    img = Image.fromarray(arr, mode="I;16") if fmt == "PNG" else Image.fromarray(arr)
    img.save(path, fmt)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def write(folder):
    def save(name, data):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    save("raw_le.img", raw_record())
    save("raw_be.img", raw_record(order=">"))
    save("seq3.seq", b"".join(raw_record(frame=f) for f in range(3)) + raw_record(w=8, h=4, frame=9))
    half = formula(W // 2, H // 2).astype("<u2").tobytes()
    save("half.img", record([(32, 0, 105, basic(replication=2)), pixels(half)]))
    png = encoded(formula(), "PNG", os.path.join(folder, "tmp.png"))
    save("png.img", record([(32, 0, 105, basic()), pixels(png, 3)]))
    jls = jpeg_ls(formula(), os.path.join(folder, "tmp.jls"))
    save("jls.img", record([(32, 0, 105, basic()), pixels(jls, 4)]))
    wrong = jpeg_ls(formula(W + 2, H), os.path.join(folder, "tmp.jls"))
    save("jls_wrong_size.img", record([(32, 0, 105, basic()), pixels(wrong, 4)]))
    rgb = np.zeros((12, 16, 3), np.uint8)
    rgb[:, :, 0] = 200
    visual = bytes(range(32)) + encoded(rgb, "JPEG", os.path.join(folder, "tmp.jpg"))
    save("visual.img", raw_record(extra=[(14, 5, 101, visual), (42, 0, 100, fusion_block(2))]))
    for o, name in (("<", "le"), (">", "be")):
        save(f"measure_{name}.img", raw_record(order=o, extra=[(33, 0, 100, measure_block(o)),
                                                                  (42, 0, 100, fusion_block())]))
    save("stored.img", raw_record(extra=[(33, 0, 100, measure_block("<")),
                                         (3846, 0, 100, workspace_block(b"<stored kind=\"3846\"/>"))]))
    save("fov.img", raw_record(extra=[(3845, 0, 100, fov_block())]))
    save("table96.img", record([(32, 0, 105, basic()), pixels(formula().tobytes())], table_offset=96))
    save("marks.seq", record([(32, 0, 105, basic(marks=0x11)), pixels(formula().tobytes())]) +
         record([(32, 0, 105, basic(frame=1, marks=0x20)), pixels(formula(frame=1).tobytes())]))
    v101 = raw_record()
    body = bytearray(record([(32, 0, 105, basic()), pixels(formula().tobytes())], version=101,
                            stored_end=len(v101) + 100))
    save("v101.img", bytes(body) + bytes(100))


def seeds(folder):
    """The fuzz seeds: the reader's fixtures, crafted tables, and bare extra blocks."""
    write(folder)
    os.remove(os.path.join(folder, "jls_wrong_size.img"))
    arr = formula().tobytes()
    overlap = bytearray(record([(32, 0, 105, basic()), pixels(arr)]))
    struct.pack_into("<I", overlap, 64 + 16, 5000)  # basic data over the pixels
    blocks = {"overlap.img": bytes(overlap),
              "slots101.img": raw_record()[:28] + struct.pack("<I", 101) + raw_record()[32:],
              "measure_le.blk": measure_block("<"), "measure_be.blk": measure_block(">"),
              "fusion.blk": fusion_block(), "fov.blk": fov_block()}
    for name, data in blocks.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def records(folder):
    entries = [(32, 0, 105, b"B" * 10), (1, 2, 100, b"P" * 6), (33, 7, 3, b"")]
    for o, name in (("<", "le"), (">", "be")):
        with open(os.path.join(folder, f"record_{name}.vff"), "wb") as f:
            f.write(record(entries, o, slots=5))
    with open(os.path.join(folder, "record_v101.vff"), "wb") as f:
        f.write(record(entries, "<", version=101, stored_end=4096))
    with open(os.path.join(folder, "record_v100_end.vff"), "wb") as f:
        f.write(record(entries, "<", version=100, stored_end=4096))
    with open(os.path.join(folder, "record_empty40.vff"), "wb") as f:
        f.write(record_empty_at(40))


def record_empty_at(offset):
    header = bytearray(64)
    header[0:4] = MAGIC
    struct.pack_into("<IIII", header, 20, 100, offset, 0, 1)
    struct.pack_into("<H", header, 36, 1)
    return bytes(header)


# ---- walking --------------------------------------------------------------------------

def fail(message):
    print("walk:", message, file=sys.stderr)
    sys.exit(1)


def parse_record(data, base):
    if data[base:base + 4] != MAGIC:
        fail(f"no magic at {base}")
    o = "<" if struct.unpack_from("<H", data, base + 36)[0] == 1 else ">"
    version, table, slots = struct.unpack_from(o + "III", data, base + 20)
    if table != 64 or slots > 100:
        fail(f"table at {table} with {slots} slots in the record at {base}")
    entries = []
    end = (slots + 2) * 32
    spans = []
    for i in range(slots):
        tag, sub, ver, ident, off, size = struct.unpack_from(o + "HHIIII", data, base + 64 + 32 * i)
        if tag == 0:
            if any(data[base + 64 + 32 * i: base + 96 + 32 * i]):
                fail(f"free slot {i} not zero in the record at {base}")
            continue
        if off < (slots + 2) * 32:
            fail(f"entry {tag} at {off} inside the table of the record at {base}")
        if size:
            spans.append((off, off + size, tag))
        entries.append((tag, sub, ver, ident, off, size))
        end = max(end, off + size)
    spans.sort()
    for a, b in zip(spans, spans[1:]):
        if b[0] < a[1]:
            fail(f"entries {a[2]} and {b[2]} overlap in the record at {base}")
    if version > 100 and struct.unpack_from(o + "I", data, base + 52)[0]:
        end = struct.unpack_from(o + "I", data, base + 52)[0]
    if base + end > len(data):
        fail(f"the record at {base} ends at {base + end}, past the file's {len(data)} bytes")
    return o, slots, entries, end


def walk(path):
    with open(path, "rb") as f:
        data = f.read()
    base = 0
    while base < len(data):
        o, slots, entries, size = parse_record(data, base)
        print("record", base, size, slots, len(entries))
        for e in entries:
            print("entry", *e)
            if e[0] == 1:
                print("pixels", hashlib.sha256(data[base + e[4]: base + e[4] + e[5]]).hexdigest())
        base += size


def written(path, w, h, n):
    with open(path, "rb") as f:
        data = f.read()
    base = 0
    frame_bytes = w * h * 2
    for frame in range(n):
        o, slots, entries, size = parse_record(data, base)
        first = frame == 0
        if o != "<" or data[base + 4:base + 11] != b"Pellior":
            fail("header")
        if slots != 2 or [e[0:3] for e in entries] != [(32, 0, 105), (1, 2, 100)]:
            fail(f"entries of frame {frame}: {entries}")
        table_end = 320 if first else 192
        if entries[0][4:] != (table_end, 2428) or entries[1][4:] != (table_end + 2428, frame_bytes + 32):
            fail(f"blocks of frame {frame}: {entries}")
        if size != table_end + 2460 + frame_bytes:
            fail(f"frame {frame} is {size} bytes")
        counter = struct.unpack_from("<H", data, base + table_end + 24)[0]
        if counter != frame:
            fail(f"frame counter {counter} in frame {frame}")
        px = np.frombuffer(data, "<u2", w * h, base + table_end + 2460).reshape(h, w)
        if not np.array_equal(px, formula(w, h, frame)):
            fail(f"pixels of frame {frame}")
        base += size
    if base != len(data):
        fail(f"{len(data) - base} bytes after the last frame")
    print("ok")


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "write":
        write(sys.argv[2])
    elif command == "seeds":
        seeds(sys.argv[2])
    elif command == "records":
        records(sys.argv[2])
    elif command == "walk":
        walk(sys.argv[2])
    elif command == "written":
        written(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    else:
        sys.exit(f"unknown command {command}")
