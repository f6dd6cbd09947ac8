"""The tag dictionary's forms against an independent model: python writes a binary
dictionary with struct, the library converts it to XML and back to binary, xmllint checks
the XML, and a struct walker decodes the final binary, which must hold python's entries in
name order with what the binary form keeps of them.

usage: tagfile_ref.py CONVERTER SCRATCH_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET


def fail(message):
    sys.exit(f"FAIL: {message}")


def string(s):
    return struct.pack("<I", len(s)) + s


# name, flags, description, category, units, write mode, location, bounds, text values
ENTRIES = [
    (b"Zeta", 0x0001, b"plain text", 0, 0, 0, 0, None, []),
    (b"Coeff%d%_%d%", 0x2010, b"flt64 with bounds", 13, 9, 1, 1, (-1.5, 2.5), []),
    (b"alpha", 0x4001, b"suggestions", 17, 0, 3, 2, None, [b"on", b"off", b""]),
    (b"Pos%3%", 0x2004, b"int32 bounds", 6, 7, 2, 0, (-3, 9), []),
    (b"Gain", 0x8005, b"int32 as bounds", 12, 12, 0, 1, None, [b"1", b"2"]),
    (b"Temp", 0x2008, b"flt32: bounds not stored", 8, 15, 0, 0, None, []),
]


def encode(entry):
    name, flags, desc, cat, units, wmode, loc, bounds, values = entry
    out = string(name) + struct.pack("<H", flags) + string(desc) + bytes([cat, units, wmode, loc])
    if flags & 0x0006 and flags & 0x2000:
        out += struct.pack("<qq", *bounds)
    elif not flags & 0x0006 and flags & 0x2000 and flags & 0x0090:
        out += struct.pack("<dd", *bounds)
    if flags & 0x0001 and flags & 0xC000:
        out += struct.pack("<I", len(values)) + b"".join(string(v) for v in values)
    return out


def walk(blob):
    """Decodes a version-3 binary dictionary."""
    if blob[:4] != b"TAGF" or blob[4] != 3:
        fail(f"magic or version {blob[:5]!r}")
    (count,) = struct.unpack_from("<I", blob, 5)
    pos = 9

    def take(fmt):
        nonlocal pos
        value = struct.unpack_from(fmt, blob, pos)
        pos += struct.calcsize(fmt)
        return value

    def text():
        nonlocal pos
        (n,) = take("<I")
        s = blob[pos:pos + n]
        pos += n
        return s

    entries = []
    for _ in range(count):
        name = text()
        (flags,) = take("<H")
        desc = text()
        cat, units, wmode, loc = take("<4B")
        bounds = None
        if flags & 0x0006 and flags & 0x2000:
            bounds = take("<qq")
        elif not flags & 0x0006 and flags & 0x2000 and flags & 0x0090:
            bounds = take("<dd")
        values = []
        if flags & 0x0001 and flags & 0xC000:
            (n,) = take("<I")
            values = [text() for _ in range(n)]
        entries.append((name, flags, desc, cat, units, wmode, loc, bounds, values))
    if pos != len(blob):
        fail(f"{len(blob) - pos} bytes after the last entry")
    return entries


def fold(name):
    return bytes(c + 32 if 65 <= c <= 90 else c for c in name)


def main():
    converter, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    source = os.path.join(scratch, "py.tagf")
    with open(source, "wb") as f:
        f.write(b"TAGF" + bytes([3]) + struct.pack("<I", len(ENTRIES)) + b"".join(encode(e) for e in ENTRIES))
    xml_path = os.path.join(scratch, "dict.xml")
    back = os.path.join(scratch, "back.tagf")
    for a, b in ((source, xml_path), (xml_path, back)):
        run = subprocess.run([converter, a, b], capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            fail(f"convert {a} -> {b}: {run.stderr}")
    lint = subprocess.run(["xmllint", "--noout", xml_path], capture_output=True, text=True)
    if lint.returncode != 0:
        fail(f"xmllint: {lint.stderr}")
    root = ET.parse(xml_path).getroot()
    if root.tag != "TagFile" or len(root) != len(ENTRIES):
        fail(f"root {root.tag} with {len(root)} children")
    first = root[0].attrib
    if list(first) != ["Name", "Description", "DataType", "UseNumericBounds", "LowBound", "HighBound",
                       "TextValuesMode", "Category", "WriteMode", "Units", "Location"]:
        fail(f"attributes {list(first)}")
    # The text values of a disabled entry and Flt32 bounds pass through XML but not binary.
    expected = sorted(ENTRIES, key=lambda e: fold(e[0]))
    got = walk(open(back, "rb").read())
    if got != expected:
        for e, g in zip(expected, got):
            if e != g:
                print("expected", e, "\n     got", g)
        fail("the round trip changed entries")
    by_name = {e.attrib["Name"]: e for e in root}
    if [v.text or "" for v in by_name["alpha"].findall("TextValue")] != ["on", "off", ""]:
        fail("text values in XML")
    if by_name["Pos%3%"].attrib["Category"] != "Sensor Info" or by_name["Gain"].attrib["TextValuesMode"] != "Use As Bounds":
        fail("vocabulary in XML")
    shutil.rmtree(scratch)
    print(f"ok: {len(got)} entries through binary, XML and binary")


main()
