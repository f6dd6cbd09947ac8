/*
 * Checks writing and reading of 24-bit bitmaps against each other, against bytes laid out by hand
 * and against outside programs. SaveBMP writes to a memory file, whose header fields are inspected
 * before LoadBMP reads the same bytes back for a pixel comparison. Damaged files must be refused
 * without changing the target image and without large allocations. The saver in turn has to refuse
 * views it cannot write and report a file that stops accepting data.
 */
#include "zvk/Bmp.h"

#include "ImageTestSupport.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::PatternImage;
using test::SamePixels;

// Reads a little-endian number without a bounds check, so at + 3 must lie inside the vector. The
// top byte is widened to unsigned first, because a byte promotes to int and 0x80 shifted by 24
// does not fit there.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// Stores the low byte first, so 100000 (0x000186A0) becomes A0 86 01 00. The four bytes must
// already exist.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> SavedBitmap(const TypedImage& image) {
  CMemFile file;
  EXPECT_TRUE(SaveBMP(image.view(), &file, {}));
  return test::BytesOf(file);
}

TEST(Bmp, RoundTripsEveryRowPadding) {
  // Widths 1 to 8 give every padding of a 24-bit row (0 to 3 bytes).
  for (uint64_t width = 1; width <= 8; ++width) {
    for (uint64_t height : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      const TypedImage image = PatternImage(RGB24, width, height, unsigned(width));
      const std::vector<uint8_t> bytes = SavedBitmap(image);
      // File rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes (15 +
      // 3) / 4 * 4 = 16.
      const uint32_t rowSize = uint32_t((width * 3 + 3) / 4 * 4);
      ASSERT_EQ(bytes.size(), 54 + rowSize * height);
      // The header holds the file size at 2, the start of the pixel data at 10 and the size of the
      // pixel data at 34.
      EXPECT_EQ(U32At(bytes, 2), bytes.size());
      EXPECT_EQ(U32At(bytes, 10), 54u);
      EXPECT_EQ(U32At(bytes, 34), rowSize * height);
      auto file = test::MemFileOf(bytes);
      EXPECT_TRUE(IsBMP(file.get()));
      TypedImage loaded;
      ASSERT_TRUE(LoadBMP(file.get(), loaded));
      // The loaded image is packed, so the padding is gone: at width 5 a row takes 16 bytes in the
      // file and 15 in memory.
      EXPECT_EQ(loaded.rowStride, width * 3);
      EXPECT_EQ(loaded.planeStride, width * 3 * height);
      EXPECT_EQ(loaded.depth, 1u);
      EXPECT_TRUE(SamePixels(loaded.view(), image.view()));
    }
  }
}

TEST(Bmp, OddHeightExchangesOuterRowsAndTurnsEveryPixelToRgb) {
  // A 4 x 3 bitmap (12-byte rows): file rows are bottom first, pixels B, G, R.
  std::vector<uint8_t> bytes(54 + 36, 0);
  bytes[0] = 'B', bytes[1] = 'M';
  // The fields are the pixel data offset, the info header size, the width and the height, followed
  // by one plane, 24 bits per pixel and the 36 bytes of pixel data.
  PutU32(bytes, 10, 54), PutU32(bytes, 14, 40), PutU32(bytes, 18, 4), PutU32(bytes, 22, 3);
  bytes[26] = 1, bytes[28] = 24, PutU32(bytes, 34, 36);
  for (int fileRow = 0; fileRow < 3; ++fileRow)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &bytes[54 + fileRow * 12 + x * 3];
      // Blue carries the file row and the column, so row 2, column 1 holds 21. Any misplaced row
      // or pixel therefore shows in the values.
      p[0] = uint8_t(10 * fileRow + x), p[1] = 100, p[2] = uint8_t(200 + x);  // B, G, R
    }
  auto file = test::MemFileOf(bytes);
  TypedImage image;
  ASSERT_TRUE(LoadBMP(file.get(), image));
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = static_cast<uint8_t*>(image.data) + row * 12 + x * 3;
      EXPECT_EQ(p[0], 200 + x);
      EXPECT_EQ(p[1], 100);
      // Image row 0 comes from file row 2. The middle row stays where it is, yet its blue and red
      // must still be exchanged.
      EXPECT_EQ(p[2], 10 * (2 - row) + x) << "row " << row;
    }
}

TEST(Bmp, OutsideToolsReadWhatIsWritten) {
  test::CTempDir dir;
  for (uint64_t width : {4u, 5u, 7u}) {
    SCOPED_TRACE(width);
    const TypedImage image = PatternImage(RGB24, width, 3);
    const std::string path = dir.file("out" + std::to_string(width) + ".bmp");
    ASSERT_TRUE(test::WriteFileBytes(path, SavedBitmap(image)));
    const test::SCommandResult id = test::Run(std::string(test::kIdentify) +
                                              " -format '%m %w %h %z' " + test::Quote(path));
    EXPECT_EQ(id.output, "BMP3 " + std::to_string(width) + " 3 8") << id.output;
    const test::SPilImage pil = test::PilRead(path);
    ASSERT_TRUE(pil.ok) << pil.output;
    EXPECT_EQ(pil.mode, "RGB");
    EXPECT_EQ(pil.width, width);
    EXPECT_EQ(pil.height, 3u);
    ASSERT_EQ(pil.pixels.size(), width * 3 * 3);
    // One memcmp over everything works because neither side has row padding. The size was asserted
    // before, which keeps the read inside both buffers.
    EXPECT_EQ(std::memcmp(pil.pixels.data(), image.data, pil.pixels.size()), 0);
  }
}

// Writes the pattern of PatternImage as a PNG, then as bitmaps made by PIL, by
// ImageMagick (version 3 and 5 headers) and by hand (top-down rows, a gap before the
// pixel data), which the reader must all load with the pattern's pixels.
constexpr const char* kMakeBitmaps = R"(
import struct, subprocess, sys
import numpy as np
from PIL import Image
w, h, folder, convert = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
y, x = np.mgrid[0:h, 0:w]
a = np.stack([(x * 7 + y * 13 + b * 29) % 256 for b in range(3)], -1).astype(np.uint8)
Image.fromarray(a).save(folder + '/src.png')
Image.fromarray(a).save(folder + '/pil.bmp')
subprocess.check_call([convert, folder + '/src.png', '-type', 'TrueColor', 'BMP3:' + folder + '/im3.bmp'])
subprocess.check_call([convert, folder + '/src.png', '-type', 'TrueColor', folder + '/im5.bmp'])
def by_hand(name, top_down, gap):
    row = (w * 3 + 3) // 4 * 4
    rows = a if top_down else a[::-1]
    body = b''.join(r[:, ::-1].tobytes() + b'\0' * (row - w * 3) for r in rows)
    offset = 54 + gap
    head = b'BM' + struct.pack('<IHHI', offset + len(body), 0, 0, offset)
    head += struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, 24, 0, 0, 2835, 2835, 0, 0)
    open(folder + '/' + name, 'wb').write(head + b'\xee' * gap + body)
by_hand('topdown.bmp', True, 0)
by_hand('gap.bmp', False, 30)
)";

// topdown.bmp stores a negative height and must not be flipped, and gap.bmp starts its pixels at
// 54 + 30 = 84, so the loader has to follow the offset field. Widths 4, 5 and 6 need 0, 1 and 2
// padding bytes per row.
TEST(Bmp, LoadsBitmapsMadeByOutsideTools) {
  for (unsigned width : {4u, 5u, 6u}) {
    SCOPED_TRACE(width);
    test::CTempDir dir;
    const test::SCommandResult made = test::RunPython(
        kMakeBitmaps, {std::to_string(width), "3", dir.path(), test::kConvert});
    ASSERT_EQ(made.status, 0) << made.output;
    const TypedImage expected = PatternImage(RGB24, width, 3);
    for (const char* name : {"pil.bmp", "im3.bmp", "im5.bmp", "topdown.bmp", "gap.bmp"}) {
      SCOPED_TRACE(name);
      auto file = test::MemFileOf(test::ReadFileBytes(dir.file(name)));
      TypedImage image;
      ASSERT_TRUE(LoadBMP(file.get(), image));
      EXPECT_TRUE(SamePixels(image.view(), expected.view()));
    }
  }
}

// One way to spoil a good bitmap: cut it to a length, or overwrite one field with `value`, which a
// cut ignores.
struct SBadBitmap {
  const char* name;
  size_t offset;  // field to overwrite, or the length to cut to when `cut` is set
  uint32_t value;
  bool cut;
};

TEST(Bmp, RefusesBadInputWithoutLargeAllocations) {
  // The good file has 54 + 3 * 16 = 102 bytes. Each row ends in one padding byte, so even a file
  // that lacks just its final byte is refused.
  const std::vector<uint8_t> good = SavedBitmap(PatternImage(RGB24, 5, 3));
  const SBadBitmap cases[] = {
      {"empty", 0, 0, true},
      {"signature only", 2, 0, true},
      {"half a header", 30, 0, true},
      {"header only", 54, 0, true},
      {"last pixel byte missing", good.size() - 1, 0, true},
      {"wrong signature", 0, 0x4D58, false},  // "XM"
      {"8 bits", 28, 8, false},
      {"32 bits", 28, 32, false},
      {"compressed", 30, 1, false},
      {"zero width", 18, 0, false},
      {"negative width", 18, uint32_t(-5), false},
      {"zero height", 22, 0, false},
      {"most negative height", 22, 0x80000000u, false},
      {"huge extents", 18, 100000, false},
      {"pixel data past the end", 10, 0xFFFFFFF0u, false},
      {"pixel data inside the header", 10, 20, false},
      {"core header", 14, 12, false},
  };
  for (const SBadBitmap& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    if (c.cut) {
      bytes.resize(c.offset);
    } else if (c.offset == 0) {
      // The signature is two bytes wide, so a 32-bit write would also damage the file size and
      // blur what is being tested.
      bytes[0] = uint8_t(c.value), bytes[1] = uint8_t(c.value >> 8);
    } else if (c.offset == 28) {
      // The bit count is a 16-bit field, and the compression field right behind it at 30 must stay
      // intact.
      bytes[28] = uint8_t(c.value), bytes[29] = 0;
    } else {
      PutU32(bytes, c.offset, c.value);
      // Both extents become 100000, which asks for 3 * 10^10 bytes, more than 32-bit arithmetic
      // can hold.
      if (c.value == 100000) PutU32(bytes, 22, 100000);
    }
    TypedImage image = PatternImage(RGB24, 2, 2);
    const void* before = image.data;
    auto file = test::MemFileOf(bytes);
    // Resetting after the inputs are built leaves only the loader's own blocks in the measurement.
    test::ResetLargestBlock();
    EXPECT_FALSE(LoadBMP(file.get(), image));
    EXPECT_LT(test::LargestBlock(), 1u << 20);
    // A refused load must leave the caller's image as it was, with the same buffer and the same
    // extents.
    EXPECT_EQ(image.data, before);
    EXPECT_EQ(image.width, 2u);
  }
}

TEST(Bmp, SizesWithinTheLimitButBeyondTheFileAreRefusedBeforeAllocating) {
  if (!test::AllocationsTracked()) GTEST_SKIP() << "allocation sizes are tracked under ASan only";
  test::ResetLargestBlock();
  { const TypedImage control = PatternImage(RGB24, 100, 100); }
  // The control image needs 100 * 100 * 3 = 30000 bytes. Without this check a probe that records
  // nothing would let the test pass.
  ASSERT_GE(test::LargestBlock(), 30000u) << "the allocation probe sees nothing";
  std::vector<uint8_t> bytes = SavedBitmap(PatternImage(RGB24, 4, 2));
  // The header now promises 16000 * 16000 * 3 = 768 million bytes, while the file holds 78.
  PutU32(bytes, 18, 16000), PutU32(bytes, 22, 16000);
  auto file = test::MemFileOf(bytes);
  TypedImage image;
  test::ResetLargestBlock();
  EXPECT_FALSE(LoadBMP(file.get(), image));
  EXPECT_LT(test::LargestBlock(), 1u << 20);
}

TEST(Bmp, SaverRefusesViewsItCannotReadAndReportsFailedWrites) {
  const TypedImage rgb = PatternImage(RGB24, 5, 3);
  const TypedImage grey = PatternImage(UInt8, 5, 3);
  const TypedImage rgba = PatternImage(RGBA32, 5, 3);
  TypedImageView noData = rgb.view();
  noData.data = nullptr;
  TypedImageView empty = rgb.view();
  empty.width = 0;
  TypedImageView shortRows = rgb.view();
  // Five RGB pixels need 15 bytes, so this stride is one short and rows would overlap.
  shortRows.rowStride = 14;
  for (const TypedImageView& view : {grey.view(), rgba.view(), noData, empty, shortRows}) {
    CMemFile file;
    EXPECT_FALSE(SaveBMP(view, &file, {}));
    // The view has to be checked before the first write, so that a refusal leaves the file empty.
    EXPECT_EQ(file.GetSize(), 0);
  }
  // Each limit is below the 102 bytes of the whole file: 54 is the end of the header, and 100 lies
  // in the last row.
  for (uint64_t limit : {0u, 1u, 30u, 54u, 100u}) {
    test::CFailingFile file(limit);
    EXPECT_FALSE(SaveBMP(rgb.view(), &file, {})) << limit;
  }
  EXPECT_FALSE(SaveBMP(rgb.view(), nullptr, {}));
}

}  // namespace
}  // namespace zvk
