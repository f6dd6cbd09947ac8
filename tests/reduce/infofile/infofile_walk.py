#!/usr/bin/env python3
"""Independent decoder of an "ATS-US" info file: checks the file header, walks the
77-byte block headers and prints one line per block:

  block <name>|<type GUID>|<version>|<preset>|<frame>|<flags>|<stream>|<size>|<crc>|<crc ok>

GUIDs are read in their little-endian layout (the first three fields little-endian, the
last eight bytes as stored); record blocks (flags bit 1) have their body CRC recomputed
with zlib.crc32. Ends with "end ok" or "end <reason>". Usage: infofile_walk.py FILE
"""
import struct
import sys
import uuid
import zlib

HEADER = struct.Struct("<32s16sIBQHHQI")
FILE_ID = uuid.UUID("9C3C13F6-1A10-49C5-86C9-ACF8A928DCC6")
ALL_ONES = 0xFFFFFFFFFFFFFFFF


def main(path):
    data = open(path, "rb").read()
    assert HEADER.size == 77
    if len(data) < 77:
        print("end short file header")
        return
    name, guid, version, preset, frame, flags, stream, size, crc = HEADER.unpack_from(data, 0)
    ok = (name[:17] == b"Vyra ATS-US File\0" and uuid.UUID(bytes_le=guid) == FILE_ID and version == 4096
          and preset == 0xFF and frame == ALL_ONES and flags == 0 and size == 0 and crc == 0)
    if not ok:
        print("end bad file header")
        return
    pos = 77
    while pos < len(data):
        if pos + 77 > len(data):
            print("end short block header")
            return
        name, guid, version, preset, frame, flags, stream, size, crc = HEADER.unpack_from(data, pos)
        body_pos = pos + 77
        text = name.split(b"\0", 1)[0].decode("latin-1")
        crc_ok = "-"
        if size != ALL_ONES and flags & 2:
            body = data[body_pos:body_pos + size]
            crc_ok = "yes" if len(body) == size and zlib.crc32(body) == crc else "no"
        print("block %s|{%s}|%d|%d|%d|%d|%d|%d|%d|%s" % (text, str(uuid.UUID(bytes_le=guid)).upper(), version,
                                                        preset, frame, flags, stream, size, crc, crc_ok))
        if size == ALL_ONES:
            break
        pos = body_pos + size
    print("end ok" if pos <= len(data) else "end block past the end")


if __name__ == "__main__":
    main(sys.argv[1])
