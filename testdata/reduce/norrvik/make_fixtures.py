#!/usr/bin/env python3
"""Writes the Norrvik record fixtures of this folder with struct (see README)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# A basic-data block whose bytes differ from their neighbours, so a swapped block shows.
BASIC = bytes((i * 7 + 3) & 0xFF for i in range(2428))
HEADER = bytes(range(100, 132))
CAL = (2e-6, 30000, -1000, 0.05, 1, 1, 65534, 15000.0, 1400.0, 1.0, 0.006569, 0.01262, -0.0005, -0.001, 1.9,
       773.15, 723.15, 253.15, 233.15, 12.5, -3.25)


def camera(order='<', present=1, value=1.25, v10001=True):
    body = BASIC + struct.pack('B', 1) + HEADER + struct.pack('B', 1)
    if v10001:
        body += struct.pack(order + 'Bd', present, value)
    return body


def factory_cal(order='<'):
    return struct.pack(order + 'fiifHHH' + 'f' * 14, *CAL)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as out:
        out.write(data)


write('camera_v10001.bin', camera())
write('camera_v10001_be.bin', camera('>'))
write('camera_v10000.bin', camera(v10001=False))
write('camera_flag2.bin', camera(present=2))
write('camera_truncated.bin', camera()[:2440])
write('factorycal_le.bin', factory_cal('<'))
write('factorycal_be.bin', factory_cal('>'))
write('factorycal_truncated.bin', factory_cal('<')[:77])
write('fusioncal_le.bin', struct.pack('<7f', 0.5, 120.0, -40.0, 3.0, -2.0, 1.1, 0.25))
