#!/usr/bin/python3
"""Writes the fuzz seeds of the AFF container and the SEQ readers into this folder.
The SEQ-IDG, SEQ-AFF-ZQM and SEQ-AIDI seeds come from the fixture writers in
tests/files/seq/seq_fixtures.py, cut down to tiny frames."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "files", "seq"))


def aff(slots, blocks, capacity=None, magic=b"AFF\0"):
    """An AFF file of (type, subtype, version, data) blocks behind the table."""
    capacity = len(slots) if capacity is None else capacity
    header = magic + b"seed".ljust(16, b"\0") + struct.pack(">4I", 100, 64, capacity, len(slots) + 1)
    header += bytes(16) + struct.pack(">I", 0) + bytes(8)
    offset = 64 + 32 * capacity
    table = b""
    for n, (kind, sub, version) in enumerate(slots):
        data = blocks[n]
        table += struct.pack(">HHIIIIIII", kind, sub, version, n + 1, offset, len(data), 0, 1, 0)
        offset += len(data)
    table = table.ljust(32 * capacity, b"\0")
    return header + table + b"".join(blocks)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("aff_two.aff", aff([(1, 3, 100), (0x0F05, 0, 100)], [bytes(range(40)), bytes(64)]))
    write("aff_grown.aff", aff([(1, 0, 99)] * 5, [b"abcd"] * 5, capacity=8))
    write("aff_truncated.aff", aff([(7, 0, 1)], [bytes(100)])[:90])
    big = bytearray(aff([(7, 0, 1)], [bytes(8)]))
    struct.pack_into(">II", big, 64 + 16, 0xFFFFFFFF, 0)
    struct.pack_into(">I", big, 64 + 24, 0xFFFFFFFF)
    write("aff_huge_block.aff", bytes(big))
    full = bytearray(aff([(7, 0, 1)], [bytes(8)]))
    struct.pack_into(">I", full, 28, 101)
    write("aff_101_slots.aff", bytes(full))

    import seq_fixtures
    seq_fixtures.write_seeds(HERE)


if __name__ == "__main__":
    main()
