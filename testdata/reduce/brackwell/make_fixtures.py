#!/usr/bin/env python3
"""Writes the Brackwell factory-calibration fixtures of this folder with struct (see README.md)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Real field k, in the block's stored order, holds k + 0.25.
BLOCK_REALS = ['C0', 'C1', 'C2', 'C3', 'C4', 'C5', 'C6', 'BGValue', 'TempC0', 'TempC1', 'TempC2', 'TempC3',
               'TempC4', 'TempC5', 'TempC6', 'BandpassHigh', 'BandpassLow', 'R', 'B', 'F', 'AtmX', 'AtmA1',
               'AtmA2', 'AtmB1', 'AtmB2', 'MinTemp', 'MaxTemp', 'MinRad', 'MaxRad']
VALUE = {name: k + 0.25 for k, name in enumerate(BLOCK_REALS)}
POLY_ORDER, TEMP_POLY_ORDER, MIN_COUNTS, MAX_COUNTS = 2, 3, 2000, 14000
LUT_A = [0.5 + i for i in range(3)]
LUT_B = [-1.0 * i for i in range(3)]


def block(version=0x10001, size=512, n=3):
    v = VALUE
    body = struct.pack('<IIi', size, version, POLY_ORDER)
    body += struct.pack('<8d', *(v[k] for k in BLOCK_REALS[0:8]))
    body += struct.pack('<i', TEMP_POLY_ORDER)
    body += struct.pack('<17d', *(v[k] for k in BLOCK_REALS[8:25]))
    body += struct.pack('<4f', *(v[k] for k in BLOCK_REALS[25:29]))
    body += struct.pack('<HHi', MIN_COUNTS, MAX_COUNTS, n)
    assert len(body) == 240
    return body + bytes(272)


def tables(n=3):
    return struct.pack(f'<{n}d', *LUT_A[:n]) + struct.pack(f'<{n}d', *LUT_B[:n])


def older(n=2, with_tables=True):
    v = VALUE
    body = struct.pack('<i', POLY_ORDER)
    body += struct.pack('<8d', *(v[k] for k in BLOCK_REALS[0:8]))
    body += struct.pack('<3d', v['R'], v['B'], v['F'])
    body += struct.pack('<i', n)
    if with_tables:
        body += tables(n)
    body += struct.pack('<i', TEMP_POLY_ORDER)
    body += struct.pack('<9d', *(v[k] for k in BLOCK_REALS[8:17]))
    body += struct.pack('<5d', *(v[k] for k in BLOCK_REALS[20:25]))
    body += struct.pack('<4f', *(v[k] for k in BLOCK_REALS[25:29]))
    body += struct.pack('<HH', MIN_COUNTS, MAX_COUNTS)
    return body


FIXTURES = {
    'block_v10001.bin': block() + tables(),
    'block_no_tables.bin': block(n=0),
    'block_v1ffff.bin': block(version=0x1FFFF, n=0),
    'block_v20000.bin': block(version=0x20000) + tables(),
    'block_size500.bin': block(size=500) + tables(),
    'block_huge_tables.bin': block(n=1 << 30) + tables(),
    'block_negative_tables.bin': block(n=-1),
    'block_short_tables.bin': block() + tables()[:40],
    'older_v10000.bin': older(),
    'older_huge_tables.bin': older(n=1 << 30, with_tables=False),
    'truncated_block.bin': block()[:300],
    'truncated_older.bin': older()[:100],
}

if __name__ == '__main__':
    for name, data in FIXTURES.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(data)
