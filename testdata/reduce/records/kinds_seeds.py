"""Writes the record-loading fuzz seeds of the source-information, object-parameters and
frame-information kinds: type GUID (16 bytes), body version (uint32 LE), body. Bodies are
built here from the published layouts, independently of the C++ writers.
Run: python3 kinds_seeds.py (writes the kinds_*.bin files next to this script)."""
import os
import struct
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_INFO = uuid.UUID("344ED254-76DC-4B4C-B47B-3548A6837C26")
OBJECT_PARAMETERS = uuid.UUID("616033EC-ED49-485A-B1FE-4F563DC20F52")
FRAME_INFO = uuid.UUID("881933BF-2488-4D97-A1FE-8D98DA688A3A")
UINT16_PIXELS = uuid.UUID("6D4A7D67-C5FB-4DE1-9904-E56F067AB126")


def seed(name, kind, version, body):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(kind.bytes_le + struct.pack("<I", version) + body)


def text(value, width):
    return value.encode()[:width].ljust(width, b"\0")


def source_info_block(size, slots):
    b = bytearray(size)
    struct.pack_into("<IIi", b, 0, size, 0x20000 if size == 2048 else 0x10001, 14)
    b[12:76] = text("Seed Camera", 64)
    b[76:80] = bytes([1, 0, 0, 3])
    struct.pack_into("<HH4i?", b, 80, 320, 256, 0, 0, 319, 255, False)
    b[101:117] = UINT16_PIXELS.bytes_le
    struct.pack_into("<iBBHHHHHq?", b, 117, 0, 0, 0, 320, 256, 0, 0, 0, 133500000000000000, True)
    b[142:174] = text("Seed Model", 32)
    struct.pack_into("<dd?dd??", b, 430, 3.0, 5.0, True, 1e-4, 1e-4, True, 4)
    b[464] = 4
    for i in range(slots):
        struct.pack_into("<?d?f?I?dd", b, 1024 + 128 * i, True, 1.5, True, 60.0, True, 100 + i, True, 263.0, 423.0)
    return bytes(b)


def source_info_typed(version):
    def string(s):
        return struct.pack("<I", len(s)) + s.encode()
    out = struct.pack("<i", 12) + string("Old Camera") + struct.pack("<??BHH4i?", True, False, 3, 320, 240, 0, 0, 239, 319, False)
    out += struct.pack("<I", 0x36314955) if version == 0 else UINT16_PIXELS.bytes_le
    out += struct.pack("<iBBHHHHHq?", 0, 0, 0, 320, 240, 0, 0, 0, 133500000000000000, True)
    out += b"".join(string("t%d" % i) for i in range(12))
    for i in range(4):
        out += struct.pack("<?d?f?I?dd", True, 2.0, True, 30.0, True, 10 + i, False, 0.0, 0.0)
    return out


def object_parameters_block():
    b = bytearray(96)
    struct.pack_into("<II?9fI", b, 0, 96, 0x10001, True, 0.95, 3.0, 293.15, 293.15, 293.15, 1.0, 0.0, 0.9, 0.4, 0x1FF)
    return bytes(b)


seed("kinds_sourceinfo_current.bin", SOURCE_INFO, 0x20000, source_info_block(2048, 8))
seed("kinds_sourceinfo_short.bin", SOURCE_INFO, 0x10001, source_info_block(1536, 4))
seed("kinds_sourceinfo_typed_v0.bin", SOURCE_INFO, 0, source_info_typed(0))
seed("kinds_sourceinfo_typed_v1.bin", SOURCE_INFO, 1, source_info_typed(1))
seed("kinds_sourceinfo_hostile_count.bin", SOURCE_INFO, 1, struct.pack("<iI", 12, 0xFFFFFFF0) + b"xy")
seed("kinds_objectparameters_current.bin", OBJECT_PARAMETERS, 0x10001, object_parameters_block())
seed("kinds_objectparameters_typed.bin", OBJECT_PARAMETERS, 0x10000,
     struct.pack("<?9fI", True, 0.9, 2.0, 290.0, 291.0, 292.0, 1.0, 0.0, 1.0, 0.3, 0xFF))
seed("kinds_frameinfo.bin", FRAME_INFO, 0x10000, b"\0" * 16)
