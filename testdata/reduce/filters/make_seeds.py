#!/usr/bin/python3
"""Writes the seeds of the filters' fuzz target (see README.md); run it in this folder."""
import struct
import subprocess

TYPES = ["UInt16", "RGB24", "YUY2", "UInt8", "BayerGRBG", "BayerBG8", "BayerGB8", "BayerGR8", "BayerRG8", "QVJRS",
         "QVJRSHdr", "QVJSC", "QVJSCHdr", "Quarnel", "Mono8MJLS", "Mono16MJLS", "MJPG", "Int32", "Flt64", "RGB48",
         "User", "VarUser"]


def seed(name, kind, w, h, flags, record, payload):
    head = bytes([TYPES.index(kind), (w - 1) % 64, (h - 1) % 64, flags]) + bytes(record)
    with open(name, "wb") as f:
        f.write(head + payload)


def counted(text):
    return struct.pack("<I", len(text)) + text.encode()


seed("gray16_margins.bin", "UInt16", 6, 4, 1, [2, 1, 3, 14], bytes(range(256)) * 2)
seed("gray16_hostile_margins.bin", "UInt16", 6, 4, 1 | 64, [0x80, 0x7F, 7, 0x7F], bytes(64))
seed("yuy2_interlaced.bin", "YUY2", 5, 3, 1 | 2 | 128, [0, 0, 0, 16], bytes(range(30)))
seed("bayer_rg8.bin", "BayerRG8", 7, 5, 128, [0, 0, 0, 0], bytes(range(35)))
seed("bayer_grbg_short.bin", "BayerGRBG", 6, 6, 192, [0, 0, 0, 0], bytes(40))
qvj = bytearray(256)
qvj[0x60:0x62] = b"\x03\x01"
qvj[0x3B] = 12
seed("qvj_sc.bin", "QVJSC", 64, 1, 1 | 4 | 64, [0, 0, 0, 0], bytes(qvj))
seed("qvj_rs_block96.bin", "QVJRSHdr", 48, 1, 0, [0, 0, 0, 0], bytes(qvj[:96]))
seed("quarnel.bin", "Quarnel", 4, 3, 1 | 8 | 64, [0, 0, 0, 0], bytes(24))
fixed = struct.pack("<II", 0x10001, 2) + struct.pack("<II", 1, 4) + counted("Gain") + counted("") + counted("") + \
    counted("int") + struct.pack("<II", 5, 8) + counted("Stamp") + counted("IRIG") + counted("") + counted("")
seed("user.bin", "User", 1, 1, 0, [0, 0, 0, 0],
     struct.pack("<H", len(fixed)) + fixed + bytes.fromhex("fbffffffc87c55100b55da01"))
hostile = struct.pack("<II", 0x10001, 4096) + struct.pack("<II", 4, 0xFFFFFFFF) + struct.pack("<I", 0xFFFFFFF0)
seed("user_hostile.bin", "User", 1, 1, 0, [0, 0, 0, 0], struct.pack("<H", len(hostile)) + hostile + bytes(8))
var = struct.pack("<III", 0, 0x10000, 2) + struct.pack("<III", 0, 11, 0) + counted("Note") + counted("") * 3 + \
    struct.pack("<III", 0, 12, 0x01200000) + counted("Stamp") + counted("") * 3
seed("varuser.bin", "VarUser", 1, 1, 0, [0, 0, 0, 0],
     struct.pack("<H", len(var)) + var + counted("ok") + bytes.fromhex("c87c55100b55da01"))
seed("varuser_count_past_end.bin", "VarUser", 1, 1, 0, [0, 0, 0, 0],
     struct.pack("<H", len(var)) + var + struct.pack("<I", 0xFFFFFFF0) + b"x")
raw = bytes((x * 7) & 255 for x in range(37 * 23))
with open("/tmp/seed_gray.raw", "wb") as f:
    f.write(raw)
subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "gray", "-s", "37x23", "-i",
                "/tmp/seed_gray.raw", "-frames:v", "1", "-c:v", "jpegls", "-f", "rawvideo", "/tmp/seed_gray.jls"],
               check=True)
jls = open("/tmp/seed_gray.jls", "rb").read()
seed("mono8_jpegls.bin", "Mono8MJLS", 37, 23, 0, [0, 0, 0, 0], jls)
seed("mono8_jpegls_cut.bin", "Mono8MJLS", 37, 23, 0, [0, 0, 0, 0], jls[: len(jls) * 2 // 3])
