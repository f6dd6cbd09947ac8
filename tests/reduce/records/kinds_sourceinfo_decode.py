"""Decodes a stored 2048-byte source-information body with struct, at the published
offsets, and prints one "name=value" line per field. Independent of the C++ reader: the
test compares these lines with the record that was saved."""
import struct
import sys

SCALARS = [
    ("size", 0, "<I"), ("version", 4, "<I"), ("adBits", 8, "<i"),
    ("presetSequencing", 76, "<B"), ("superframing", 77, "<B"), ("abated", 78, "<B"),
    ("dataType", 79, "<B"), ("imageWidth", 80, "<H"), ("imageHeight", 82, "<H"),
    ("offset.left", 84, "<i"), ("offset.top", 88, "<i"), ("offset.right", 92, "<i"),
    ("offset.bottom", 96, "<i"), ("interlaced", 100, "<B"), ("adBitShift", 117, "<i"),
    ("baseUnit", 121, "<B"), ("baseTempType", 122, "<B"), ("frameWidth", 123, "<H"),
    ("frameHeight", 125, "<H"), ("packetWidth", 127, "<H"), ("packetHeight", 129, "<H"),
    ("numFramesPerPacket", 131, "<H"), ("time", 133, "<q"), ("timeValid", 141, "<B"),
    ("bandpassStart", 430, "<d"), ("bandpassEnd", 438, "<d"), ("bandpassValid", 446, "<B"),
    ("iHFov", 447, "<d"), ("iVFov", 455, "<d"), ("fovValid", 463, "<B"),
    ("numPresets", 464, "<B"),
]
TEXTS = [
    ("camera", 12, 64), ("cameraModel", 142, 32), ("cameraPartNumber", 174, 16),
    ("cameraSerial", 190, 16), ("lens", 206, 32), ("lensPartNumber", 238, 16),
    ("lensSerial", 254, 16), ("filter", 270, 32), ("filterPartNumber", 302, 16),
    ("filterSerial", 318, 16), ("lensFilter", 334, 32), ("lensFilterPartNumber", 366, 16),
    ("lensFilterSerial", 382, 16), ("classification", 398, 32),
]
SLOT = [
    ("available", 0, "<B"), ("intTime", 1, "<d"), ("intTimeValid", 9, "<B"),
    ("frameRate", 10, "<f"), ("frameRateValid", 14, "<B"), ("numFrames", 15, "<I"),
    ("calibrated", 19, "<B"), ("minTemp", 20, "<d"), ("maxTemp", 28, "<d"),
]


def main():
    body = open(sys.argv[1], "rb").read()
    out = ["length=%d" % len(body)]
    for name, offset, fmt in SCALARS:
        out.append("%s=%r" % (name, struct.unpack_from(fmt, body, offset)[0]))
    for name, offset, width in TEXTS:
        out.append("%s=%s" % (name, body[offset:offset + width].split(b"\0")[0].decode("latin-1")))
    d1, d2, d3 = struct.unpack_from("<IHH", body, 101)
    out.append("pixelType={%08X-%04X-%04X-%s-%s}" % (d1, d2, d3, body[109:111].hex().upper(), body[111:117].hex().upper()))
    for i in range(8):
        base = 1024 + 128 * i
        for name, offset, fmt in SLOT:
            out.append("preset%d.%s=%r" % (i, name, struct.unpack_from(fmt, body, base + offset)[0]))
    # Every byte outside the listed fields must be zero.
    used = bytearray(2048)
    for _, offset, fmt in SCALARS:
        used[offset:offset + struct.calcsize(fmt)] = b"\1" * struct.calcsize(fmt)
    for _, offset, width in TEXTS:
        used[offset:offset + width] = b"\1" * width
    used[101:117] = b"\1" * 16
    for i in range(8):
        for _, offset, fmt in SLOT:
            start = 1024 + 128 * i + offset
            used[start:start + struct.calcsize(fmt)] = b"\1" * struct.calcsize(fmt)
    stray = [i for i in range(len(body)) if not used[i] and body[i]]
    out.append("strayBytes=%d" % len(stray))
    print("\n".join(out))


main()
