#!/usr/bin/env python3
"""Writes the "ATS-US" info-file seeds of the block-walk fuzz target from the published
layout, independently of the C++ writers. Record bodies come from their own layouts; the
source-information body is the one in ../records/kinds_sourceinfo_current.bin (after its
20-byte seed header). Run from this folder: python3 make_seeds.py
"""
import struct
import uuid
import zlib

ALL_ONES = 0xFFFFFFFFFFFFFFFF
HEADER = struct.Struct("<32s16sIBQHHQI")


def guid(text):
    return uuid.UUID(text).bytes_le


FILE_ID = guid("9C3C13F6-1A10-49C5-86C9-ACF8A928DCC6")
PIXELS = guid("48A16EF9-457E-47E8-9F70-5495781A1B64")
INDEX = guid("2A42ECFA-ACAA-4AEC-81A2-CF7C9D191967")
SOURCE_INFO = guid("344ED254-76DC-4B4C-B47B-3548A6837C26")
FOV = guid("42FD8DA7-B376-45C2-8255-B9267E512077")
WORKSPACE = guid("E48740C1-D51E-4531-88A6-030ED91ECEAE")
UNKNOWN = guid("0BADF00D-1234-5678-0102-030405060708")


def header(name, type_, version, preset, frame, flags, stream, size, crc):
    return HEADER.pack(name.encode(), type_, version, preset, frame, flags, stream, size, crc)


def file_header():
    return header("Vyra ATS-US File", FILE_ID, 4096, 0xFF, ALL_ONES, 0, 0, 0, 0)


def record(name, type_, version, body, valid=True, preset=0xFF, frame=ALL_ONES, stream=0, crc=None):
    flags = 3 if valid else 2
    crc = zlib.crc32(body) if crc is None else crc
    return header(name, type_, version, preset, frame, flags, stream, len(body), crc) + body


def free(size):
    return header("", bytes(16), 0, 0xFF, ALL_ONES, 0, 0, size, 0) + bytes(size)


source_seed = open("../records/kinds_sourceinfo_current.bin", "rb").read()
SOURCE_BODY = source_seed[20:]
assert len(SOURCE_BODY) == 2048
FOV_BODY = struct.pack("<II4d??", 64, 0x10002, 0.001, 0.0012, 0.0, 0.0, False, True) + bytes(22)
TEXT = b'<view zoom="2"/>'
WORKSPACE_BODY = struct.pack("<I", len(TEXT)) + TEXT

RECORDS = (record("SourceInfo", SOURCE_INFO, 0x20000, SOURCE_BODY)
           + record("FOV", FOV, 0x10002, FOV_BODY, frame=3)
           + record("Workspace", WORKSPACE, 0x10000, WORKSPACE_BODY, valid=False)
           + record("Mystery", UNKNOWN, 1, b"abcde")
           + free(16))


def pixels_header(width, height):
    # Structure size, version, header bytes, pixel type (left empty: the walk does not read
    # it), bytes per pixel, the six sizes, frames per packet, pixel and frame bytes; then the
    # reserved bytes and eight empty frame-block slots as zeros.
    head = struct.pack("<III16s8HII", 512, 0x10001, 512, guid("00000000-0000-0000-0000-000000000000"), 2,
                       width, height, width, height, width, height, 0, width * height * 2, width * height * 2)
    return head + bytes(512 - len(head))


def pixels_block(frames, width=4, height=2, open_=True):
    body = pixels_header(width, height) + bytes(frames * width * height * 2)
    size = ALL_ONES if open_ else len(body)
    return header("Pixels", PIXELS, 0x10001, 0xFF, ALL_ONES, 1, 0, size, 0) + body


def index_block(frames, frame_bytes):
    body = struct.pack("<IIIIBh", 19, 17, 0, 2, 0, 0)
    for i in range(frames):
        body += struct.pack("<BQQ", 0, 132000000000000000 + i, 512 + i * frame_bytes)
    return header("Index", INDEX, 0x10000, 0xFF, ALL_ONES, 1, 0, len(body), 0) + body


def write(name, data):
    with open(name, "wb") as out:
        out.write(data)


write("header_only.ats", file_header())
write("records.ats", file_header() + RECORDS)
write("movie_open.ats", file_header() + RECORDS + pixels_block(3))
write("movie_finished.ats", file_header() + RECORDS + pixels_block(3, open_=False) + index_block(3, 16))
bad = bytearray(file_header() + record("FOV", FOV, 0x10002, FOV_BODY, crc=0x12345678))
write("bad_crc.ats", bytes(bad))
whole = file_header() + RECORDS
write("truncated_block.ats", whole[:77 + 77 + 2048 + 40])
wrong = bytearray(file_header() + RECORDS)
wrong[0:4] = b"Vyrb"
write("wrong_signature.ats", bytes(wrong))
write("huge_size.ats", file_header() + header("Workspace", WORKSPACE, 0x10000, 0xFF, ALL_ONES, 3, 0, 1 << 40, 0)
      + WORKSPACE_BODY)
write("backwards_size.ats", file_header() + record("FOV", FOV, 0x10002, FOV_BODY)
      + header("Mystery", UNKNOWN, 1, 0xFF, ALL_ONES, 3, 0, 0x8000000000000000, 0) + bytes(8))
