#!/usr/bin/env python3
"""Writes the Lorvane record fixtures of this folder with struct (see README)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def camera(order='<', clock=1, name=b'Camera 640', with_clock=True):
    body = struct.pack('20s20s20s20s11s', name, b'Lens 25mm', b'Filter A', b'Extra', b'SN12345678')
    body += struct.pack(order + '4f', 1.5, -2.25, 3.0, 1e6)
    body += struct.pack(order + 'Bi4B', 7, -123456, 1, 2, 3, 4)
    if with_clock:
        body += struct.pack('B', clock)
    return body


def factory_cal(order='<'):
    return struct.pack(order + 'I7fII4f', 3, 0.0012, -0.00012, 10.5, 0.00002, 0.25, 0.75, 1e-9, 100, 60000,
                       253.15, 573.15, 305.5, 1000.0)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as out:
        out.write(data)


write('camera_v10001.bin', camera())
write('camera_v10000.bin', camera(with_clock=False))
write('camera_clock2.bin', camera(clock=2))
write('camera_long_name.bin', camera(name=b'ABCDEFGHIJKLMNOPQRST'))
write('camera_truncated.bin', camera()[:100])
write('factorycal_le.bin', factory_cal('<'))
write('factorycal_be.bin', factory_cal('>'))
write('factorycal_truncated.bin', factory_cal('<')[:55])
