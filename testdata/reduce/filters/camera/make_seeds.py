#!/usr/bin/env python3
"""Writes the seeds of the camera-filter fuzz target into this folder:
one valid frame of each layout behind the target's seven leading bytes (type, width,
height, count, index, field, destination size).

    make_seeds.py <folder>
"""
import os
import struct
import sys

TYPES = ['IDG', 'IDGHdr', 'HVX', 'HVXHdr', 'Ventar', 'Brisel', 'R770', 'R770UYVY', 'Lattor', 'LattorUYVY', 'F7M0',
         'GIGE', 'GIGEFlip', 'MJLS', 'MJLSNoTime', 'K415UYVY', 'K415YUY2', 'BGR', 'MJPG', 'FNM0']


def lead(kind, w, h, count=0, index=0, field=0, dst=0):
    wv = w - 1
    return bytes([TYPES.index(kind), wv & 0xFF, ((wv >> 8) & 1) | ((h - 1) << 1), count, index, field, dst])


def vff(basic_size=2428, offset=128, swap=0):
    b = bytearray(offset)
    b[0:4] = b'VFF\0'
    struct.pack_into('<H', b, 64, 0x20)
    struct.pack_into('<II', b, 76, offset, basic_size)
    struct.pack_into('<HH', b, 96, 1, swap)
    basic = bytearray(basic_size)
    basic[0] = 2
    struct.pack_into('<H', basic, 964, 0x8031)
    return bytes(b + basic)


def yrdo_line():
    line = bytearray(96)
    struct.pack_into('<4sHHqI', line, 0, b'YRDO', 1, 48, 130000000000000000, 0xFFFFFFF0)
    struct.pack_into('<f', line, 44, 50e6)
    struct.pack_into('<H', line, 94, sum(struct.unpack_from('<47H', line)) & 0xFFFF)
    return bytes(line)


def seeds():
    yield 'murrel.bin', lead('IDG', 96, 2) + bytes(3 * 96 * 2)
    yield 'murrel_narrow_header.bin', lead('IDGHdr', 60, 1) + bytes(120)
    yield 'halvex.bin', lead('HVX', 128, 1) + bytes(2 * 256)
    ventar = bytearray(2 * 46 * 2)
    ventar[92:96] = b'YRDO'
    ventar[92 + 56] = 1
    yield 'ventar.bin', lead('Ventar', 46, 1, count=1) + bytes(ventar)
    iims = bytearray(8 * 2 * 2) + b'IIMS' + struct.pack('<H', 109) + bytes(107)
    yield 'brisel_iims.bin', lead('Brisel', 8, 2) + bytes(iims)
    yield 'brisel_yrdo.bin', lead('Brisel', 48, 1, index=0, dst=8) + bytes(48 * 2) + yrdo_line()
    header = bytearray(1148)
    header[1] = 2
    yield 'r770_big_endian.bin', lead('R770', 4, 2, count=2, index=1, dst=40) + bytes(2 * 16) + bytes(header)
    yield 'lattor.bin', lead('Lattor', 4, 2) + bytes(16) + bytes([2, 0]) + bytes(1146)
    yield 'r770_uyvy.bin', lead('R770UYVY', 4, 2) + bytes(range(16))
    yield 'k415_plain.bin', lead('F7M0', 4, 2, field=2) + bytes(16) + vff()
    prefix = bytearray(32)
    prefix[2], prefix[10], prefix[13] = 4, 1, 42
    yield 'k415_gige.bin', lead('GIGE', 4, 2, count=4, index=3, dst=50) + bytes(4 * 16) + bytes(prefix) + vff(2000)
    yield 'k415_flipped_swapped.bin', lead('GIGEFlip', 4, 2) + bytes(range(16)) + vff(swap=1)
    stream = bytes([0xFF, 0xD8, 0xFF, 0xF7, 0, 11, 16, 0, 2, 0, 4, 1, 1, 0x11, 0, 0xFF, 0xD9])
    yield 'k415_jpegls.bin', lead('MJLS', 4, 2) + struct.pack('>I', len(stream)) + stream + vff()
    yield 'k415_bgr.bin', lead('BGR', 2, 2) + bytes(range(12))
    yield 'k415_mjpg.bin', lead('MJPG', 2, 2) + bytes([0xFF, 0xD8, 0xFF, 0xD9])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
