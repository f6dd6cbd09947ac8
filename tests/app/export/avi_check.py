"""Walks an uncompressed AVI movie chunk by chunk and checks every header, index, size and
offset against the frames it holds; compares the frames with the expected RGB bytes.

usage: avi_check.py movie.avi expected.rgb width height rate_x1000 [segments]
Prints "ok <frames> <segments>" or the first fault found."""
import struct
import sys


def fail(text):
    print("fault:", text)
    sys.exit(0)


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    width, height, rate = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    data = open(path, "rb").read()
    expected = open(expected_path, "rb").read()
    row = (3 * width + 3) // 4 * 4
    frame_bytes = row * height
    frames = len(expected) // (3 * width * height)

    # Segments: RIFF AVI first, RIFF AVIX after, each size exact, nothing left over.
    segments = []
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"RIFF":
            fail("no RIFF at %d" % pos)
        size = u32(data, pos + 4)
        segments.append((pos, data[pos + 8:pos + 12], size))
        if pos + 8 + size > len(data):
            fail("segment at %d runs past the file" % pos)
        if size > (1 << 30):
            fail("segment above 1 GiB")
        pos += 8 + size
    if pos != len(data):
        fail("bytes after the last segment")
    if segments[0][1] != b"AVI " or any(s[1] != b"AVIX" for s in segments[1:]):
        fail("segment types %r" % [s[1] for s in segments])

    if data[12:16] != b"LIST" or data[20:24] != b"hdrl":
        fail("no hdrl")
    S = u32(data, 16) - 460
    if data[24:28] != b"avih" or u32(data, 28) != 56:
        fail("avih")
    avih = struct.unpack_from("<14I", data, 32)
    strl = 88
    if data[strl:strl + 4] != b"LIST" or u32(data, strl + 4) != S + 116 or data[strl + 8:strl + 12] != b"strl":
        fail("strl")
    if data[100:104] != b"strh" or u32(data, 104) != 56 or data[108:112] != b"vids":
        fail("strh")
    strh = struct.unpack_from("<4s4sIHHIIIIIIII4h", data, 108)
    if data[164:168] != b"strf" or u32(data, 168) != 40:
        fail("strf")
    strf = struct.unpack_from("<IiiHHIIiiII", data, 172)
    if strf != (40, width, height, 1, 24, 0, frame_bytes, 0, 0, 0, 0):
        fail("strf body %r" % (strf,))
    if data[212:216] != b"indx" or u32(data, 216) != S - 8:
        fail("indx")
    longs, sub, kind, in_use = struct.unpack_from("<HBBI", data, 220)
    if (longs, sub, kind) != (4, 0, 0) or data[228:232] != b"00db":
        fail("indx head")
    planned = (S - 32) // 16
    entries = [struct.unpack_from("<QII", data, 244 + 16 * i) for i in range(planned)]
    if in_use != len(segments):
        fail("indx in use %d for %d segments" % (in_use, len(segments)))
    if any(e != (0, 0, 0) for e in entries[in_use:]):
        fail("unused indx entries not zero")
    odml = 212 + S
    if data[odml:odml + 4] != b"LIST" or u32(data, odml + 4) != 260 or data[odml + 8:odml + 16] != b"odmldmlh":
        fail("odml")
    if u32(data, odml + 16) != 248 or any(data[odml + 24:odml + 268]):
        fail("dmlh body")
    total = u32(data, odml + 20)

    # Headers against the frames.
    if total != frames:
        fail("dmlh total %d, expected %d" % (total, frames))
    if strh[9] != frames or strh[6] != 1000 or strh[7] != rate or strh[10] != frame_bytes:
        fail("strh fields %r" % (strh,))
    if strh[13:] != (0, 0, width, height):
        fail("strh rectangle")
    if avih[1] != int(frame_bytes * (rate / 1000.0)) and abs(avih[1] - frame_bytes * rate / 1000.0) > frame_bytes:
        fail("avih bytes per second")
    if avih[0] != int(1000000 / (rate / 1000.0)) and abs(avih[0] - 1000000000 / rate) > 1:
        fail("avih microseconds %d" % avih[0])
    if avih[2:] != (0, 0x10, entries[0][2], 0, 1, frame_bytes, width, height, 0, 0, 0, 0):
        fail("avih fields %r" % (avih,))

    # Each segment's movi list, its frames, its ix00 and (first only) idx1.
    seen = 0
    for n, (start, kind, size) in enumerate(segments):
        movi = 480 + S if n == 0 else start + 12
        if data[movi:movi + 4] != b"LIST" or data[movi + 8:movi + 12] != b"movi":
            fail("movi of segment %d" % n)
        movi_end = movi + 8 + u32(data, movi + 4)
        base = movi + 8
        p = movi + 12
        chunks = []
        while p < movi_end:
            cid, csize = data[p:p + 4], u32(data, p + 4)
            if cid == b"00db":
                if csize != frame_bytes:
                    fail("frame chunk size")
                chunks.append(p)
            elif cid == b"ix00":
                ix = p
            else:
                fail("chunk %r in movi" % cid)
            p += 8 + csize
        if p != movi_end:
            fail("movi size of segment %d" % n)
        offset, isize, duration = entries[n]
        if offset != ix or isize != len(chunks) * 8 + 32 or duration != len(chunks):
            fail("indx entry %d %r" % (n, entries[n]))
        if u32(data, ix + 4) != len(chunks) * 8 + 24:
            fail("ix00 size")
        l, s_, t, e = struct.unpack_from("<HBBI", data, ix + 8)
        if (l, s_, t, e) != (2, 0, 1, len(chunks)) or data[ix + 16:ix + 20] != b"00db":
            fail("ix00 head")
        if struct.unpack_from("<QI", data, ix + 20) != (base, 0):
            fail("ix00 base")
        for k, c in enumerate(chunks):
            if struct.unpack_from("<II", data, ix + 32 + 8 * k) != (c + 8 - base, frame_bytes):
                fail("ix00 entry %d" % k)
        if n == 0:
            if avih[4] != len(chunks):
                fail("avih total frames %d, first segment %d" % (avih[4], len(chunks)))
            if data[movi_end:movi_end + 4] != b"idx1" or u32(data, movi_end + 4) != 16 * len(chunks):
                fail("idx1")
            for k, c in enumerate(chunks):
                if data[movi_end + 8 + 16 * k:movi_end + 12 + 16 * k] != b"00db" or struct.unpack_from(
                        "<III", data, movi_end + 12 + 16 * k) != (0x10, c - base, frame_bytes):
                    fail("idx1 entry %d" % k)
            if movi_end + 8 + 16 * len(chunks) != start + 8 + size:
                fail("bytes after idx1")
        elif movi_end != start + 8 + size:
            fail("bytes after the movi list of segment %d" % n)
        # Bottom-up BGR rows with zero padding, equal to the expected RGB frame.
        for c in chunks:
            px = data[c + 8:c + 8 + frame_bytes]
            want = expected[seen * 3 * width * height:(seen + 1) * 3 * width * height]
            for y in range(height):
                r = px[(height - 1 - y) * row:(height - y) * row]
                if any(r[3 * width:]):
                    fail("padding not zero")
                w = want[y * 3 * width:(y + 1) * 3 * width]
                if r[0:3 * width:3] != w[2::3] or r[1:3 * width:3] != w[1::3] or r[2:3 * width:3] != w[0::3]:
                    fail("frame %d row %d differs" % (seen, y))
            seen += 1
    if seen != frames:
        fail("%d frames in the chunks, %d expected" % (seen, frames))
    print("ok", frames, len(segments))


main()
