#!/usr/bin/python3
"""Replays a log of AFF block writes and resizes on a plain model of byte strings and
compares the model with every block of the saved container file.

usage: aff_model.py CONTAINER OPS

OPS lines: "write N POS LEN VALUE" (bytes VALUE, VALUE+1, ... modulo 256) and
"resize N SIZE" (shrinking cuts the end; growing adds bytes of unknown value). Index N is
the N-th index created. Exit status 0 when every known byte matches and the blocks and the
table do not overlap, 1 otherwise.
"""
import struct
import sys


def main(container, ops):
    blocks = {}
    for line in open(ops):
        words = line.split()
        n = int(words[1])
        block = blocks.setdefault(n, [])
        if words[0] == "resize":
            size = int(words[2])
            if size < len(block):
                del block[size:]
            else:
                block.extend([None] * (size - len(block)))
        else:
            pos, length, value = (int(w) for w in words[2:5])
            if pos + length > len(block):
                block.extend([None] * (pos + length - len(block)))
            for i in range(length):
                block[pos + i] = (value + i) % 256

    data = open(container, "rb").read()
    if data[:4] != b"AFF\0":
        print("bad magic")
        return 1
    _, table, capacity, _ = struct.unpack(">4I", data[20:36])
    spans = [(table, table + 32 * capacity, "table")]
    ok = True
    for slot in range(capacity):
        fields = struct.unpack(">HHIIIIII", data[table + 32 * slot:table + 32 * slot + 28])
        kind, _, _, ident, offset, size, _, count = fields
        if kind == 0:
            continue
        n = ident - 1
        stored = data[offset:offset + size * max(count, 1)]
        model = blocks.get(n, [])
        if len(stored) != len(model):
            print(f"index {n}: {len(stored)} bytes stored, {len(model)} in the model")
            ok = False
            continue
        bad = [i for i, b in enumerate(model) if b is not None and stored[i] != b]
        if bad:
            print(f"index {n}: {len(bad)} bytes differ, first at {bad[0]}")
            ok = False
        if model:
            spans.append((offset, offset + len(model), f"index {n}"))
    spans.sort()
    for (a0, a1, a), (b0, b1, b) in zip(spans, spans[1:]):
        if b0 < a1:
            print(f"{a} overlaps {b}")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
