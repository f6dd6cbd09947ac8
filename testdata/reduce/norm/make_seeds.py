# Writes the seed files of this folder from the documented layouts, with struct and zipfile
# only (never with the code under test). Run: /usr/bin/python3 make_seeds.py
import io, struct, zipfile

def header(version, kind, w, h, subframe):
    b = struct.pack('<BBHHH', version, kind, w, h, subframe) + b'045:09:05:07.0012\0'
    if version >= 2:
        b += struct.pack('<BBBHf', 3, 1, 1, 10, 0.5) + bytes(384)
    return b

def write(name, data):
    open(name, 'wb').write(data)

def archive(members, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', method) as z:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))  # reproducible bytes
            info.compress_type = method
            z.writestr(info, data)
    return out.getvalue()

gain = header(2, 0, 3, 2, 1) + struct.pack('<6f', 1, 1.5, 0.5, 2, 0.25, 1)
offset = header(2, 1, 3, 2, 2) + struct.pack('<6h', 0, -7, 300, -32768, 32767, 1)
flags = bytes([0, 1, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0])
bad_v2 = header(2, 2, 4, 3, 0) + flags + struct.pack('<12I', 0, 0, 2, 3, 4, 5, 6, 7, 4, 9, 10, 11)
bad_v1 = header(1, 2, 4, 3, 0) + flags
bad_3x2 = header(2, 2, 3, 2, 1) + bytes([0, 1, 0, 0, 0, 0]) + struct.pack('<6I', 0, 0, 2, 3, 4, 5)

write('gain_v2_3x2.scg', gain)
write('offset_v2_3x2.sco', offset)
write('badpixel_v2_4x3.sbp', bad_v2)
write('badpixel_v1_4x3.sbp', bad_v1)
write('badpixel_map_outside.sbp', header(2, 2, 4, 3, 0) + flags +
      struct.pack('<12I', 0, 12, 2, 3, 4, 5, 6, 7, 4, 9, 10, 11))
write('gain_truncated.scg', gain[:440])
write('gain_huge_header.scg', header(2, 0, 65535, 65535, 0) + bytes(64))
write('unknown_type.scg', header(2, 7, 3, 2, 0) + bytes(24))

write('nuc_full.zip', archive([('gain.scg', gain), ('offset.sco', offset), ('badPixel.sbp', bad_3x2)]))
write('nuc_mixed_sizes.zip', archive([('gain.scg', gain), ('badPixel.sbp', bad_v2)]))
stored = bytearray(archive([('gain.scg', gain)], zipfile.ZIP_STORED))
stored[30 + len('gain.scg') + 430] ^= 0xFF  # one byte of the member's data: a CRC mismatch
write('nuc_corrupt_crc.zip', bytes(stored))
stored = bytearray(archive([('ps0.scg', gain)], zipfile.ZIP_STORED))
stored[30 + len('ps0.scg') + 430] ^= 0xFF
write('pack_corrupt_crc.zip', bytes(stored))
presets = archive([('ps0.scg', gain), ('ps0.sco', offset), ('ps1.sbp', bad_v1), ('ps7.sbp', bad_v2)])
write('pack_presets.zip', presets)
write('pack_truncated.zip', presets[:len(presets) // 2])
write('pack_bad_cal.zip', archive([('cal.cal', b'____KELO' + bytes(8)), ('ps0.scg', gain)]))
