#!/usr/bin/python3
"""Walks an ATS file with struct, zlib, uuid and numpy only, independent of the C++ reader.

  ats_walk.py FILE STREAMS FRAMES WIDTH HEIGHT

Checks the header block, every record's CRC against zlib.crc32, that exactly one pixel
block ("Pixels" for one stream, "VarPixels" for several) has its real size, that each stream
has one "Index" block of 19 + 17 n bytes, and that the frame each index entry points at
equals the test scene: pixel (x, y) of frame f of stream s is (x * 3 + y * 7 + f * 11 + s * 13)
mod 65536. Prints "ok" and exits 0, or names the first difference and exits 1.
"""
import struct
import sys
import uuid
import zlib

import numpy as np

FILE_ID = uuid.UUID("9C3C13F6-1A10-49C5-86C9-ACF8A928DCC6").bytes_le
PIXELS = uuid.UUID("48A16EF9-457E-47E8-9F70-5495781A1B64").bytes_le
VAR_PIXELS = uuid.UUID("B57B6FB2-36DE-45DC-B2D9-009E59A18FBA").bytes_le
INDEX = uuid.UUID("2A42ECFA-ACAA-4AEC-81A2-CF7C9D191967").bytes_le
FRAME_RECORD = uuid.UUID("805FEF22-9177-496B-AB46-99E4015EC030").bytes_le
BASIC_HEADER = uuid.UUID("2E19D0EB-80DD-44E9-B300-83F92A7D5E46").bytes_le


def fail(message):
    print(message)
    sys.exit(1)


def scene(frame, stream, width, height):
    y, x = np.mgrid[0:height, 0:width]
    return ((x * 3 + y * 7 + frame * 11 + stream * 13) % 65536).astype("<u2")


def blocks(data):
    if data[0:32].rstrip(b"\0") != b"Vyra ATS-US File" or data[32:48] != FILE_ID:
        fail("bad header block")
    version, preset, frame, flags, stream, size, crc = struct.unpack_from("<IbqHHqI", data, 48)
    if (version, preset, frame, flags, size, crc) != (4096, -1, -1, 0, 0, 0):
        fail("header block fields")
    pos = 77
    while pos < len(data):
        name = data[pos:pos + 32].rstrip(b"\0").decode("latin-1")
        guid = data[pos + 32:pos + 48]
        version, preset, frame, flags, stream, size, crc = struct.unpack_from("<IbqHHqI", data, pos + 48)
        body = pos + 77
        if size < 0 or body + size > len(data):
            fail(f"block {name} at {pos} runs past the file")
        yield name, guid, version, flags, stream, body, size, crc
        pos = body + size


def main():
    path, streams, frames, width, height = sys.argv[1], *map(int, sys.argv[2:6])
    data = open(path, "rb").read()
    pixel_blocks, indexes = [], {}
    for name, guid, version, flags, stream, body, size, crc in blocks(data):
        if guid == PIXELS or guid == VAR_PIXELS:
            pixel_blocks.append((guid, version, stream, body, size))
        elif guid == INDEX:
            if stream in indexes:
                fail(f"two index blocks for stream {stream}")
            indexes[stream] = (body, size)
        elif flags & 2:
            if zlib.crc32(data[body:body + size]) != crc:
                fail(f"record {name}: CRC differs")
    want = PIXELS if streams == 1 else VAR_PIXELS
    if len(pixel_blocks) != 1 or pixel_blocks[0][0] != want:
        fail("expected one pixel block of the right kind")
    guid, version, _, pbody, psize = pixel_blocks[0]
    if sorted(indexes) != list(range(streams)):
        fail(f"index blocks {sorted(indexes)}")
    frame_bytes = width * height * 2
    for s in range(streams):
        ibody, isize = indexes[s]
        hsize, esize = struct.unpack_from("<II", data, ibody)
        if (hsize, esize) != (19, 17) or isize != 19 + 17 * frames:
            fail(f"stream {s}: index of {isize} bytes")
        for f in range(frames):
            preset, stamp, offset = struct.unpack_from("<BQQ", data, ibody + 19 + 17 * f)
            record = pbody + offset
            if guid == PIXELS:
                first_offset, = struct.unpack_from("<I", data, pbody + 8)
                stride, = struct.unpack_from("<I", data, pbody + 48)
                if record != pbody + first_offset + f * stride:
                    fail(f"frame {f}: index offset {offset} is not the pixel header's")
                slot0 = data[pbody + 128:pbody + 144]
                blocks_size, = struct.unpack_from("<I", data, pbody + 52)
                pixels = record + blocks_size
                if slot0 == BASIC_HEADER and data[record] != preset:
                    fail(f"frame {f}: basic header preset")
            else:
                if data[record:record + 16] != FRAME_RECORD:
                    fail(f"stream {s} frame {f}: no frame record at {offset}")
                rsize, rstream, count = struct.unpack_from("<IHH", data, record + 16)
                if rstream != s:
                    fail(f"stream {s} frame {f}: record names stream {rstream}")
                p = record + 24
                for _ in range(count):
                    length, = struct.unpack_from("<I", data, p)
                    p += 4 + length
                length, = struct.unpack_from("<I", data, p)
                if length != frame_bytes or p + 4 + length != record + rsize:
                    fail(f"stream {s} frame {f}: record sizes")
                pixels = p + 4
            got = np.frombuffer(data, "<u2", width * height, pixels).reshape(height, width)
            if not np.array_equal(got, scene(f, s, width, height)):
                fail(f"stream {s} frame {f}: pixels differ from the scene")
    print("ok")


if __name__ == "__main__":
    main()
