"""Writes the record-loading fuzz seeds of the correction and merge-configuration kinds:
type GUID (16 bytes), body version (uint32 LE), body. Bodies are built here from the
published layouts, independently of the C++ writers.
Run: python3 correction_seeds.py (writes the correction_*.bin files next to this script)."""
import os
import struct
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
CORRECTION = uuid.UUID("4AD3EFCE-D157-4203-BFC2-3979EE047FE4")
ABATE_CFG = uuid.UUID("12C99632-E051-4922-B9A3-A7259271C94D")


def seed(name, kind, version, body):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(kind.bytes_le + struct.pack("<I", version) + body)


def tables(w, h, bits):
    n = w * h
    b = b""
    if bits & 1:
        b += struct.pack("<%df" % n, *([1.25] * n))
    if bits & 2:
        b += struct.pack("<%dh" % n, *range(-n // 2, n - n // 2))
    if bits & 4:
        b += bytes(n) + struct.pack("<%dI" % n, *[(i + 1) % n for i in range(n)])
    return b


def correction(w, h, bits):
    header = struct.pack("<IIIIB15x", 32, 0x10001, w, h, bits)
    return header + tables(w, h, bits)


def abate(size, entries, order):
    b = bytearray(size)
    struct.pack_into("<IIBBB", b, 0, size, 0x20000 if size == 288 else 0x10001, 1, 0, entries)
    for k in range(entries):
        struct.pack_into("<IBHH", b, 32 + 32 * k, 32, order[k], 1000 + k, 15000 - k)
    return bytes(b)


seed("correction_current.bin", CORRECTION, 0x10001, correction(4, 3, 7))
seed("correction_old.bin", CORRECTION, 0x10000, struct.pack("<IIB", 3, 2, 3) + tables(3, 2, 3))
seed("correction_hostile_size.bin", CORRECTION, 0x10001, struct.pack("<IIIIB15x", 32, 0x10001, 65535, 65535, 7))
seed("correction_abatecfg_current.bin", ABATE_CFG, 0x20000, abate(288, 8, [3, 1, 0, 2, 4, 5, 6, 9]))
seed("correction_abatecfg_short.bin", ABATE_CFG, 0x10001, abate(160, 4, [0, 1, 2, 3]))
seed("correction_abatecfg_stream.bin", ABATE_CFG, 0x10000,
     struct.pack("<BB8HBBBB", 1, 1, 100, 200, 101, 201, 102, 202, 103, 203, 3, 2, 1, 0))
