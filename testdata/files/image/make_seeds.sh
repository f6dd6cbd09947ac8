#!/bin/sh
# Makes the seed files of this folder: images by ImageMagick's convert, JPEG-LS files by a
# small CharLS program compiled on the spot. Run from anywhere; writes beside itself.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 4 x 3 samples: 16-bit little-endian ramp and 8-bit RGB ramp.
/usr/bin/python3 - "$work" <<'PY'
import struct, sys
w = sys.argv[1]
open(w + "/g16.raw", "wb").write(b"".join(struct.pack("<H", (0x0102 + i * 0x1311) & 0xFFFF) for i in range(12)))
open(w + "/rgb.raw", "wb").write(bytes((i * 17 + 3) & 0xFF for i in range(36)))
PY
convert -size 4x3 -depth 16 -endian LSB gray:"$work/g16.raw" "$here/gray16_4x3.png"
convert -size 4x3 -depth 8 rgb:"$work/rgb.raw" -type truecolor "$here/rgb_4x3.bmp"
convert -size 4x3 -depth 8 rgb:"$work/rgb.raw" -quality 90 "$here/rgb_4x3.jpg"
convert "$here/gray16_4x3.png" "$here/gray16_4x3.png" "$here/gray16_4x3.png" -compress none \
  "$here/gray16_3pages.tif"

# The PNG with its header claiming 100000 x 100000 pixels (header CRC recomputed).
/usr/bin/python3 - "$here/gray16_4x3.png" "$here/huge_4x3.png" <<'PY'
import struct, sys, zlib
b = bytearray(open(sys.argv[1], "rb").read())
b[16:24] = struct.pack(">II", 100000, 100000)
b[29:33] = struct.pack(">I", zlib.crc32(bytes(b[12:29])) & 0xFFFFFFFF)
open(sys.argv[2], "wb").write(b)
PY

cat > "$work/jls.cpp" <<'CPP'
#include <charls/charls.h>
#include <cstdio>
#include <vector>
int main(int, char** argv) {
  for (int bits : {16, 12}) {
    std::vector<uint16_t> s(12);
    for (size_t i = 0; i < s.size(); ++i) s[i] = uint16_t(0x0102 + i * 0x1311) & ((1u << bits) - 1);
    charls::jpegls_encoder enc;
    enc.frame_info({4, 3, bits, 1});
    std::vector<uint8_t> out(enc.estimated_destination_size());
    enc.destination(out);
    out.resize(enc.encode(s));
    std::FILE* f = std::fopen(bits == 16 ? argv[1] : argv[2], "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    if (bits == 16) {
      f = std::fopen(argv[3], "wb");
      std::fwrite(out.data(), 1, out.size() / 2, f);
      std::fclose(f);
    }
  }
}
CPP
c++ -std=c++17 -o "$work/jls" "$work/jls.cpp" -lcharls
"$work/jls" "$here/gray16_4x3.jls" "$here/gray12_4x3.jls" "$here/truncated_4x3.jls"
