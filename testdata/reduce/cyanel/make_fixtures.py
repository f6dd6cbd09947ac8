#!/usr/bin/env python3
"""Writes the Cyanel factory-calibration fixtures of this folder with struct (see README).

Float field k of the record (k = 0.. in stored order, 47 in all) holds k + 0.25; TCPModel
is 1, TypeOfLCorr 2, the 16-bit spare -3; the texts are below.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def fields():
    f = [k + 0.25 for k in range(47)]
    texts = [b'first text', b'ABCDEFGHIJKLMNOP', b'b'] + [b't%d' % i for i in range(6)] + [b'last']
    body = struct.pack('<5f', *f[0:5]) + struct.pack('<I', 1) + struct.pack('<12f', *f[5:17])
    body += struct.pack('<H', 2) + struct.pack('<25f', *f[17:42]) + struct.pack('<h', -3)
    for text, size in zip(texts, [32, 16, 16] + [10] * 6 + [32]):
        body += struct.pack('%ds' % size, text)
    body += struct.pack('<f', f[42])
    assert len(body) == 336
    return body


def block(version, size=512):
    data = struct.pack('<II', size, version) + fields()
    return data + b'\0' * (512 - len(data))


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as out:
        out.write(data)


write('block_v10001.bin', block(0x10001))
write('block_v1ffff.bin', block(0x1FFFF))
write('block_v20000.bin', block(0x20000))
write('block_huge_size.bin', block(0x10001, 0xFFFFFFFF))
write('older_v10000.bin', fields())
write('truncated_block.bin', block(0x10001)[:300])
write('truncated_older.bin', fields()[:100])
