#!/usr/bin/env python3
"""Writes the record-loading fuzz seeds of the field-of-view, Quarnel camera-information
and workspace kinds from their published layouts, independently of the C++ writers.

Each seed: the kind's type GUID (first three fields little-endian), the body version
(uint32 little-endian), then the body. Run from this folder: python3 further_seeds.py
"""
import struct
import uuid


def seed(name, guid, version, body):
    with open(name, "wb") as out:
        out.write(uuid.UUID(guid).bytes_le + struct.pack("<I", version) + body)


FOV = "42FD8DA7-B376-45C2-8255-B9267E512077"
QUARNEL = "84E9B7D2-502D-4473-17AF-E82144312F01"
WORKSPACE = "E48740C1-D51E-4531-88A6-030ED91ECEAE"

fov = struct.pack("<II4d??", 64, 0x10002, 0.001, 0.0012, 0.0011, 0.0013, True, False) + bytes(22)
assert len(fov) == 64
seed("further_fov_current.bin", FOV, 0x10002, fov)
seed("further_fov_typed.bin", FOV, 0x10000, struct.pack("<2d", 0.002, 0.003))
seed("further_quarnel.bin", QUARNEL, 0x10000, struct.pack("<6f", 30.5, 25.0, 77.2, 40.0, 35.5, 55.25))
text = b'<workspace><view zoom="2"/></workspace>'
seed("further_workspace.bin", WORKSPACE, 0x10000, struct.pack("<I", len(text)) + text)
seed("further_workspace_hostile_count.bin", WORKSPACE, 0x10000, struct.pack("<I", 0xFFFFFFF0) + b"abc")
