/*
 * Builds test images from a fixed formula and checks TIFF files against the same formula
 * recomputed in Python, so no reference pictures have to be stored. ValuePattern fills an image,
 * and CheckTiffPages hands the type's number, the extents and the page count to the script, which
 * rebuilds the expected values from them; the C++ and Python formulas must therefore change
 * together. TagValueOffset walks the first directory of a TIFF held in memory, and SetTag uses the
 * offset it finds to change a value in place.
 */
#include "TiffTestSupport.h"

#include <cstring>

namespace zvk::test {

namespace {

// Steps from row to row by rowStride, so padding between rows is left alone. T has to match the
// image's element type, because the bytes are simply reinterpreted.
template <class T>
void FillScalars(TypedImage& image, unsigned page, int offset, double add) {
  for (uint64_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<T*>(static_cast<uint8_t*>(image.data) + y * image.rowStride);
    // The remainder becomes an int before the offset is taken off; an unsigned difference would
    // wrap below zero. With offset 30 and add 0.25, x = 4, y = 2 on page 0 gives 28 + 26 = 54,
    // then 24.25, while x = y = 0 gives -29.75.
    for (uint64_t x = 0; x < image.width; ++x)
      row[x] = static_cast<T>(double(int((x * 7 + y * 13 + page * 5) % 100) - offset) + add);
  }
}

// U16 and U32 read low byte first and leave the range check to the caller, who must know that 2 or
// 4 bytes exist at `at`.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to uint32_t first, since a plain uint8_t promotes to int and a value
  // of 128 or more shifted by 24 would run into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// Reads every page twice: with PIL where PIL has a mode for the page, and by walking the
// directories and strips itself (classic and BigTIFF, either byte order, no compression).
constexpr const char* kCheckScript = R"(
import struct, sys
import numpy as np
path, code, w, h, pages = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
kinds = {0: ('i1', 30, 0), 1: ('u1', 0, 0), 2: ('i2', 30, 0), 3: ('u2', 0, 0), 4: ('i4', 30, 0),
         5: ('u4', 0, 0), 6: ('i8', 30, 0), 7: ('u8', 0, 0), 8: ('f4', 30, 0.25), 9: ('f8', 30, 0.25)}
y, x = np.mgrid[0:h, 0:w]
def expected(page):
    if code in kinds:
        dtype, offset, add = kinds[code]
        return ((x * 7 + y * 13 + page * 5) % 100 - offset + add).astype(dtype)
    n = 3 if code == 10 else 4
    return np.stack([(x * 7 + y * 13 + c * 29 + page * 5) % 256 for c in range(n)], -1).astype('u1')
def raw_pages(data):
    e = '<' if data[:2] == b'II' else '>'
    big = struct.unpack(e + 'H', data[2:4])[0] == 43
    off = struct.unpack(e + 'Q', data[8:16])[0] if big else struct.unpack(e + 'I', data[4:8])[0]
    types = {3: 'H', 4: 'I', 16: 'Q'}
    while off:
        n = struct.unpack(e + ('Q' if big else 'H'), data[off:off + (8 if big else 2)])[0]
        at, tags = off + (8 if big else 2), {}
        for i in range(n):
            if big:
                tag, typ, cnt = struct.unpack(e + 'HHQ', data[at:at + 12]); val = data[at + 12:at + 20]
            else:
                tag, typ, cnt = struct.unpack(e + 'HHI', data[at:at + 8]); val = data[at + 8:at + 12]
            at += 20 if big else 12
            if typ in types:
                size = struct.calcsize(types[typ]) * cnt
                if size > len(val):
                    start = struct.unpack(e + ('Q' if big else 'I'), val)[0]; val = data[start:start + size]
                tags[tag] = struct.unpack(e + types[typ] * cnt, val[:size])
            elif typ == 2:
                size = cnt
                if size > len(val):
                    start = struct.unpack(e + ('Q' if big else 'I'), val)[0]; val = data[start:start + size]
                tags[tag] = val[:size].rstrip(b'\0').decode()
        strips = b''.join(data[o:o + c] for o, c in zip(tags[273], tags[279]))
        yield tags, e, strips
        off = struct.unpack(e + ('Q' if big else 'I'), data[at:at + (8 if big else 4)])[0]
data = open(path, 'rb').read()
found = 0
for page, (tags, e, strips) in enumerate(raw_pages(data)):
    want = expected(page)
    got = np.frombuffer(strips, dtype=np.dtype(want.dtype).newbyteorder(e)).reshape(want.shape)
    if not np.array_equal(got, want):
        sys.exit('raw page %d differs: %s' % (page, got))
    found += 1
if found != pages:
    sys.exit('raw reader found %d pages' % found)
print('raw ok')
from PIL import Image
try:
    im = Image.open(path)
except Exception as error:
    print('PIL cannot open: %s' % error); sys.exit(0)
if getattr(im, 'n_frames', 1) != pages:
    sys.exit('PIL sees %d pages' % im.n_frames)
for page in range(pages):
    im.seek(page)
    if im.size != (w, h):
        sys.exit('PIL size %s' % (im.size,))
    got, want = np.asarray(im), expected(page)
    if not np.array_equal(got.astype(want.dtype), want) or got.shape != want.shape:
        sys.exit('PIL page %d differs (mode %s): %s' % (page, im.mode, got))
print('PIL ok', im.mode)
)";

}  // namespace

TypedImage ValuePattern(EDataType type, unsigned width, unsigned height, unsigned page) {
  TypedImage image;
  if (!image.Allocate(type, width, height)) return image;
  // Signed scalars span -30 to 69 and unsigned ones 0 to 99, so even the 8-bit types hold them
  // exactly. Each offset and add pair must equal the entry for that type in the script's `kinds`
  // table.
  switch (type) {
    case Int8: FillScalars<int8_t>(image, page, 30, 0); break;
    case UInt8: FillScalars<uint8_t>(image, page, 0, 0); break;
    case Int16: FillScalars<int16_t>(image, page, 30, 0); break;
    case UInt16: FillScalars<uint16_t>(image, page, 0, 0); break;
    case Int32: FillScalars<int32_t>(image, page, 30, 0); break;
    case UInt32: FillScalars<uint32_t>(image, page, 0, 0); break;
    case Int64: FillScalars<int64_t>(image, page, 30, 0); break;
    case UInt64: FillScalars<uint64_t>(image, page, 0, 0); break;
    case Flt32: FillScalars<float>(image, page, 30, 0.25); break;
    case Flt64: FillScalars<double>(image, page, 30, 0.25); break;
    default: {
      // The width in bytes doubles as the channel count, which holds for colour types with one
      // byte per channel: 3 for RGB24, 4 for RGBA32.
      const uint32_t channels = DataTypeWidth(type);
      for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x)
          for (uint32_t c = 0; c < channels; ++c)
            static_cast<uint8_t*>(image.data)[y * image.rowStride + x * channels + c] =
                static_cast<uint8_t>((x * 7 + y * 13 + c * 29 + page * 5) % 256);
    }
  }
  return image;
}

SCommandResult CheckTiffPages(const std::string& path, EDataType type, unsigned width,
                              unsigned height, unsigned pages) {
  // The order must match sys.argv[1] to [5] in the script. A mismatch exits with a message and a
  // non-zero status; a file PIL cannot open still exits with 0, after "raw ok".
  return RunPython(kCheckScript, {path, std::to_string(unsigned(type)), std::to_string(width),
                                  std::to_string(height), std::to_string(pages)});
}

size_t TagValueOffset(const std::vector<uint8_t>& tiff, uint16_t tag) {
  if (tiff.size() < 8) return 0;
  const uint32_t ifd = U32(tiff, 4);
  if (ifd + 2 > tiff.size()) return 0;
  const uint16_t entries = U16(tiff, ifd);
  for (uint16_t i = 0; i < entries; ++i) {
    // Entries are 12 bytes and follow a 2-byte count. With the directory at 8, entry 1 starts at 8
    // + 2 + 12 = 22 and its value at 30.
    const size_t at = ifd + 2 + 12 * size_t(i);
    // Checking the whole entry also guarantees that the 4 value bytes behind a returned offset
    // exist.
    if (at + 12 > tiff.size()) return 0;
    if (U16(tiff, at) == tag) return at + 8;
  }
  // Offset 0 can mean "not found" because the file header lies there, so no value can.
  return 0;
}

bool SetTag(std::vector<uint8_t>& tiff, uint16_t tag, uint32_t value) {
  const size_t at = TagValueOffset(tiff, tag);
  if (at == 0) return false;
  const uint16_t type = U16(tiff, at - 8);
  const int bytes = type == 3 ? 2 : 4;
  // Low byte first, the order in which U32 reads it back; the vector keeps its size, so the other
  // offsets in the file still hold.
  for (int i = 0; i < bytes; ++i) tiff[at + i] = uint8_t(value >> (8 * i));
  return true;
}

}  // namespace zvk::test
