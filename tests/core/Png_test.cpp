/*
 * Saves and loads PNG data in memory and compares the results with what outside tools read or
 * write, so a mistake shared by saver and loader cannot cancel itself out. SavePNG and LoadPNG
 * handle 8-bit pictures, and the loader turns every kind tried here into tightly packed RGB24.
 * SavePNG16, GetPNG16Info and LoadPNG16 handle single-channel 16-bit samples, which come back in
 * the byte order of the file. The later tests feed damaged files, unsuitable views and failing
 * output, where a call must return false without noise or large allocations.
 */
#include "zvk/Png.h"

#include "ImageTestSupport.h"
#include "zvk/Crc32.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zvk {
namespace {

using test::PatternImage;

// A failed save is reported here but does not stop the test, so the caller then works on whatever
// bytes were written.
std::vector<uint8_t> SavedPng(const TypedImageView& view) {
  CMemFile file;
  EXPECT_TRUE(SavePNG(view, &file, {}));
  return test::BytesOf(file);
}

// The step of 4099 gives samples whose two bytes differ, such as 0x0011, 0x1014 and 0x2017, so a
// missing byte swap shows up. Values wrap at 16 bits: index 16 gives 65601, stored as 65.
std::vector<uint16_t> Ramp16(unsigned width, unsigned height) {
  std::vector<uint16_t> values(size_t(width) * height);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint16_t(i * 4099 + 17);
  return values;
}

// SavePNG16 takes a non-const pointer, hence the cast. Callers go on using the same values as the
// expected result.
std::vector<uint8_t> SavedPng16(const std::vector<uint16_t>& values, unsigned w, unsigned h) {
  CMemFile file;
  EXPECT_TRUE(SavePNG16(const_cast<uint16_t*>(values.data()), w, h, &file));
  return test::BytesOf(file);
}

// PNG stores 16-bit samples with the high byte first and LoadPNG16 leaves them so, which makes
// 0x1014 read as 0x1410 on a little-endian machine. The tests swap each loaded sample before
// comparing it.
uint16_t Swapped(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }

TEST(Png, OutsideToolsReadEightBitFiles) {
  test::CTempDir dir;
  TypedImage grey = PatternImage(UInt8, 5, 3);
  TypedImage rgb = PatternImage(RGB24, 5, 3);
  // Rows with room after them show that the row stride is followed.
  TypedImage wide = PatternImage(RGB24, 7, 3);
  TypedImageView strided = wide.view();
  // Only the width shrinks. The stride still belongs to rows of 7 pixels, at least 21 bytes, while
  // a row now uses 15, so a saver that assumed packed rows would shear the picture.
  strided.width = 5;
  struct SCase {
    const char* name;
    TypedImageView view;
    const char* mode;
    unsigned channels;
  } cases[] = {{"grey.png", grey.view(), "L", 1}, {"rgb.png", rgb.view(), "RGB", 3},
               {"strided.png", strided, "RGB", 3}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(test::WriteFileBytes(path, SavedPng(c.view)));
    // The format string asks for file type, width, height and bit depth.
    const test::SCommandResult id =
        test::Run(std::string(test::kIdentify) + " -format '%m %w %h %z' " + test::Quote(path));
    EXPECT_EQ(id.output, "PNG 5 3 8");
    const test::SPilImage pil = test::PilRead(path);
    ASSERT_TRUE(pil.ok) << pil.output;
    EXPECT_EQ(pil.mode, c.mode);
    ASSERT_EQ(pil.pixels.size(), 5u * 3 * c.channels);
    // The pixels from PIL are packed, while the source advances by its own stride, so rows are
    // compared one at a time.
    for (unsigned y = 0; y < 3; ++y)
      EXPECT_EQ(std::memcmp(pil.pixels.data() + y * 5 * c.channels,
                            static_cast<uint8_t*>(c.view.data) + y * c.view.rowStride, 5 * c.channels),
                0);
  }
}

TEST(Png, SixteenBitSamplesRoundTripAndOutsideToolsReadThem) {
  const unsigned w = 6, h = 4;
  const std::vector<uint16_t> values = Ramp16(w, h);
  test::CTempDir dir;
  const std::string path = dir.file("grey16.png");
  ASSERT_TRUE(test::WriteFileBytes(path, SavedPng16(values, w, h)));
  const test::SCommandResult id =
      test::Run(std::string(test::kIdentify) + " -format '%m %w %h %z' " + test::Quote(path));
  EXPECT_EQ(id.output, "PNG 6 4 16");
  const test::SPilImage pil = test::PilRead(path);
  ASSERT_TRUE(pil.ok) << pil.output;
  EXPECT_EQ(pil.mode, "I");  // PIL widens 16-bit grey to 32-bit integers
  ASSERT_EQ(pil.pixels.size(), values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    // Each PIL pixel is a 4-byte integer in a byte buffer, and copying it out avoids a misaligned
    // read. No swap is needed here, which shows that SavePNG16 takes samples in host order.
    int32_t v = 0;
    std::memcpy(&v, pil.pixels.data() + 4 * i, 4);
    EXPECT_EQ(v, values[i]) << i;
  }

  auto file = test::MemFileOf(test::ReadFileBytes(path));
  unsigned width = 0, height = 0;
  ASSERT_TRUE(GetPNG16Info(file.get(), width, height));
  EXPECT_EQ(width, w);
  EXPECT_EQ(height, h);
  // Reading the size must leave the file at its start, because the same file goes straight to
  // LoadPNG16 below.
  EXPECT_EQ(file->GetPosition(), 0);
  std::vector<uint16_t> loaded(values.size());
  // The last argument counts samples, not bytes: 24 for this 6 by 4 image.
  ASSERT_TRUE(LoadPNG16(file.get(), loaded.data(), unsigned(loaded.size())));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(Swapped(loaded[i]), values[i]) << i;
}

TEST(Png, SixteenBitBufferMustHoldTheImageOrItsDoubledForm) {
  const unsigned w = 3, h = 2;
  const std::vector<uint16_t> values = Ramp16(w, h);
  const std::vector<uint8_t> bytes = SavedPng16(values, w, h);
  const unsigned pixels = w * h;
  // The image has 6 samples, so these counts are 5, 12, 23 and 25. Only the exact count or four
  // times as many is accepted, and 12 fails because doubling applies to both width and height.
  for (unsigned count : {pixels - 1, 2 * pixels, 4 * pixels - 1, 4 * pixels + 1}) {
    auto file = test::MemFileOf(bytes);
    std::vector<uint16_t> buffer(count, 0xABCD);
    EXPECT_FALSE(LoadPNG16(file.get(), buffer.data(), count)) << count;
    // A buffer that is too short must be refused before anything is written to it. For the larger
    // counts the test leaves the contents open.
    if (count < pixels) {
      EXPECT_EQ(buffer[0], 0xABCD) << "decoded into a short buffer";
    }
  }
  auto file = test::MemFileOf(bytes);
  std::vector<uint16_t> doubled(4 * pixels);
  ASSERT_TRUE(LoadPNG16(file.get(), doubled.data(), 4 * pixels));
  // Each source pixel fills a block of 2 by 2. The output at x 3, y 1 has index 9 and must equal
  // values[1], the source pixel at x 1, y 0.
  for (unsigned y = 0; y < 2 * h; ++y)
    for (unsigned x = 0; x < 2 * w; ++x)
      EXPECT_EQ(Swapped(doubled[y * 2 * w + x]), values[(y / 2) * w + x / 2]) << x << "," << y;
}

// Writes PNGs of every kind the picture loader transforms, chunk by chunk where PIL
// cannot make them, with the RGB bytes each must load as beside it (<name>.rgb).
constexpr const char* kMakePngs = R"(
import struct, subprocess, sys, zlib
import numpy as np
from PIL import Image
folder, convert = sys.argv[1], sys.argv[2]
w, h = 5, 3
y, x = np.mgrid[0:h, 0:w]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
def png(name, depth, ctype, a, extra=b''):
    rows = a.reshape(h, -1)
    raw = b''.join(b'\0' + r.tobytes() for r in rows)
    head = chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, ctype, 0, 0, 0))
    open(folder + '/' + name, 'wb').write(b'\x89PNG\r\n\x1a\n' + head + extra +
                                          chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
def expect(name, rgb):
    open(folder + '/' + name + '.rgb', 'wb').write(np.ascontiguousarray(rgb, np.uint8).tobytes())
rgb16 = np.stack([(x * 7919 + y * 1543 + c * 20011) % 65536 for c in range(3)], -1).astype('>u2')
alpha16 = ((x + y) % 2 * 65535).astype('>u2')[..., None]
png('rgba16.png', 16, 6, np.concatenate([rgb16, alpha16], -1).astype('>u2'))
expect('rgba16.png', rgb16 >> 8)
png('rgb16.png', 16, 2, rgb16)
expect('rgb16.png', rgb16 >> 8)
grey16 = ((x * 7919 + y * 1543) % 65536).astype('>u2')
png('greya16.png', 16, 4, np.stack([grey16, grey16], -1).astype('>u2'))
png('grey16trns.png', 16, 0, grey16, chunk(b'tRNS', struct.pack('>H', int(grey16[0, 0]))))
rgb8 = np.stack([(x * 40 + y * 70 + c * 90) % 256 for c in range(3)], -1).astype(np.uint8)
clear = ((x + y) % 3 == 0)
rgba8 = np.concatenate([rgb8, np.where(clear, 0, 255).astype(np.uint8)[..., None]], -1)
png('rgba8.png', 8, 6, rgba8)
expect('rgba8.png', np.where(clear[..., None], np.array([255, 0, 0], np.uint8), rgb8))
png('rgba8bkgd.png', 8, 6, rgba8, chunk(b'bKGD', struct.pack('>HHH', 0, 0, 255)))
expect('rgba8bkgd.png', np.where(clear[..., None], np.array([0, 0, 255], np.uint8), rgb8))
bw = ((x + y) % 2).astype(bool)
Image.fromarray(bw).save(folder + '/bw1.png')
expect('bw1.png', np.repeat((bw * 255).astype(np.uint8)[..., None], 3, -1))
palette = np.array([[10, 20, 30], [200, 100, 50], [0, 255, 0], [77, 88, 99]], np.uint8)
index = ((x + 2 * y) % 4).astype(np.uint8)
p = Image.fromarray(index, 'P')
p.putpalette(palette.flatten().tolist())
p.save(folder + '/pal.png')
expect('pal.png', palette[index])
p.save(folder + '/paltrns.png', transparency=1)
expect('paltrns.png', palette[index])
grey8 = ((x * 50 + y * 20) % 256).astype(np.uint8)
Image.fromarray(grey8, 'L').save(folder + '/grey8.png')
expect('grey8.png', np.repeat(grey8[..., None], 3, -1))
Image.fromarray(np.stack([grey8, grey8], -1), 'LA').save(folder + '/greya8.png')
expect('greya8.png', np.repeat(grey8[..., None], 3, -1))
Image.fromarray(rgb8).save(folder + '/src.png')
subprocess.check_call([convert, folder + '/src.png', '-interlace', 'PNG', folder + '/interlaced.png'])
expect('interlaced.png', rgb8)
)";

// The expected bytes spell out the loader's rules. A 16-bit sample keeps its high byte, so 7919
// becomes 30. Alpha is dropped when neither the options nor the file gives a background, and
// otherwise clear pixels take the background colour. A bKGD chunk in the file wins over the
// option: rgba8bkgd.png must show blue in clear places with and without the red option.
TEST(Png, LoadsEveryKindOfPngAsRgb) {
  test::CTempDir dir;
  const test::SCommandResult made = test::RunPython(kMakePngs, {dir.path(), test::kConvert});
  // Without the generated files every later check would fail for the wrong reason, so the script's
  // output is shown and the test stops.
  ASSERT_EQ(made.status, 0) << made.output;
  struct SCase {
    const char* name;
    bool redBackground;
  } cases[] = {{"rgba16.png", false}, {"rgb16.png", false},     {"rgba8.png", true},
               {"rgba8bkgd.png", true}, {"rgba8bkgd.png", false}, {"bw1.png", false},
               {"pal.png", false},      {"paltrns.png", false},   {"grey8.png", false},
               {"greya8.png", false},   {"interlaced.png", false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPropertyArray options;
    // 255 must come out as pure red, that is 255, 0, 0, so red is the lowest byte of the colour
    // number.
    if (c.redBackground) options["BackgroundColor"] = 255;
    auto file = test::MemFileOf(test::ReadFileBytes(dir.file(c.name)));
    // The same file goes on to LoadPNG, so the signature check must leave it in a state from which
    // loading still works.
    ASSERT_TRUE(IsPNG(file.get()));
    TypedImage image;
    ASSERT_TRUE(LoadPNG(file.get(), options, image));
    EXPECT_EQ(image.type, RGB24);
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    // Five pixels of 3 bytes without padding, which lets the whole image be compared as one block
    // of 45 bytes.
    EXPECT_EQ(image.rowStride, 15u);
    const std::vector<uint8_t> expected = test::ReadFileBytes(dir.file(std::string(c.name) + ".rgb"));
    ASSERT_EQ(expected.size(), 45u);
    EXPECT_EQ(std::memcmp(image.data, expected.data(), 45), 0);
  }
  // A background that is no number cannot composite alpha, and is not needed without it.
  for (const auto& [name, loads] : {std::pair{"rgba8.png", false}, std::pair{"grey8.png", true}}) {
    SCOPED_TRACE(name);
    CPropertyArray options;
    options["BackgroundColor"] = std::string("red");
    auto file = test::MemFileOf(test::ReadFileBytes(dir.file(name)));
    TypedImage image;
    EXPECT_EQ(LoadPNG(file.get(), options, image), loads);
  }
  // Only single-channel 16-bit files fit the sample loader.
  for (const char* name : {"rgb16.png", "rgba16.png", "greya16.png", "grey16trns.png", "grey8.png"}) {
    SCOPED_TRACE(name);
    auto file = test::MemFileOf(test::ReadFileBytes(dir.file(name)));
    // Fifteen samples are exactly enough for 5 by 3 pixels, so a refusal comes from the kind of
    // file and not from the buffer size. grey16trns.png is refused although its samples are 16-bit
    // grey, because its tRNS chunk adds transparency.
    std::vector<uint16_t> buffer(15);
    EXPECT_FALSE(LoadPNG16(file.get(), buffer.data(), 15));
  }
  auto grey8 = test::MemFileOf(test::ReadFileBytes(dir.file("grey8.png")));
  unsigned width = 0, height = 0;
  EXPECT_FALSE(GetPNG16Info(grey8.get(), width, height));
}

// A PNG whose IHDR claims `width` x `height` (with a correct checksum) over the data of
// a small file.
std::vector<uint8_t> WithExtents(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
  // After the 8-byte signature and the 8 bytes of chunk length and type, the width starts at
  // offset 16 and the height at 20, both with the high byte first. A width of 100000 is written as
  // 00 01 86 A0.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
    bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
  }
  // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and is
  // stored at offset 29. Without the update the file would be refused for its checksum before its
  // size mattered.
  const uint32_t crc = CalcBlockCRC32(bytes.data() + 12, 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
  return bytes;
}

TEST(Png, RefusesBadInputQuietlyAndWithoutLargeAllocations) {
  const std::vector<uint8_t> good = SavedPng(PatternImage(RGB24, 16, 16).view());
  const std::vector<uint8_t> good16 = SavedPng16(Ramp16(16, 16), 16, 16);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
  // The cuts fall inside the signature, right after it, inside IHDR, right after IHDR, and further
  // into the data. The closing IEND chunk is 12 bytes long, so removing 13 also takes the last
  // byte of the chunk before it.
  for (size_t cut : {size_t(4), size_t(8), size_t(20), size_t(33), size_t(45), good.size() / 2,
                     good.size() - 13})
    cases.push_back({"cut at " + std::to_string(cut), {good.begin(), good.begin() + cut}});
  std::vector<uint8_t> badCrc = good;
  // Offset 29 is the first byte of the IHDR checksum.
  badCrc[29] ^= 0xFF;
  cases.push_back({"IHDR checksum", badCrc});
  std::vector<uint8_t> badData = good;
  for (size_t i = 45; i < 60; ++i) badData[i] ^= 0x5A;
  cases.push_back({"damaged IDAT", badData});
  // As RGB these claims would need about 30 GB, and 768 MB for 16000 by 16000, while the file
  // holds data for only 16 by 16 pixels.
  cases.push_back({"huge extents", WithExtents(good, 100000, 100000)});
  cases.push_back({"extents beyond the data", WithExtents(good, 16000, 16000)});
  cases.push_back({"16-bit extents beyond the data", WithExtents(good16, 16000, 16000)});
  cases.push_back({"zero width", WithExtents(good, 0, 16)});
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    // Reset for each case, so that the largest block measured below belongs to this input alone.
    test::ResetLargestBlock();
    TypedImage image;
    auto file = test::MemFileOf(bytes);
    EXPECT_FALSE(LoadPNG(file.get(), {}, image));
    // Room for 16 by 16 samples, the true size of the 16-bit image, so the buffer would suit the
    // undamaged file.
    std::vector<uint16_t> samples(256);
    auto file16 = test::MemFileOf(bytes);
    EXPECT_FALSE(LoadPNG16(file16.get(), samples.data(), 256));
    // The limit is 4 MiB, far below what the claimed extents would take. A loader that allocated
    // the picture before finding the data too short would exceed it.
    EXPECT_LT(test::LargestBlock(), 4u << 20);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST(Png, ReaderWarningsGoToTheLog) {
  // An ancillary chunk with a wrong checksum is a warning, not an error.
  std::vector<uint8_t> bytes = SavedPng(PatternImage(RGB24, 4, 4).view());
  // A tEXt chunk with a data length of 4, the keyword "a", a zero separator and the text "bc". The
  // last four bytes stand where the checksum belongs and do not match.
  const uint8_t text[] = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 1, 2, 3, 4};
  // Offset 33 is the end of IHDR: 8 bytes of signature and 25 of chunk. IHDR has to stay first, so
  // this is the earliest place for another chunk.
  bytes.insert(bytes.begin() + 33, std::begin(text), std::end(text));
  testing::internal::CaptureStderr();
  auto file = test::MemFileOf(bytes);
  TypedImage image;
  EXPECT_TRUE(LoadPNG(file.get(), {}, image));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(test::LogText().find("PNG warning: tEXt: CRC error"), std::string::npos);
}

TEST(Png, SaversRefuseViewsTheyCannotReadAndReportFailedWrites) {
  const TypedImage rgb = PatternImage(RGB24, 5, 3);
  const TypedImage u16 = PatternImage(UInt16, 5, 3);
  const TypedImage rgba = PatternImage(RGBA32, 5, 3);
  const TypedImage f32 = PatternImage(Flt32, 5, 3);
  TypedImageView noData = rgb.view();
  noData.data = nullptr;
  TypedImageView shortRows = rgb.view();
  // A row of 5 RGB pixels needs 15 bytes, so a stride of 14 is one too few.
  shortRows.rowStride = 14;
  for (const TypedImageView& view : {u16.view(), rgba.view(), f32.view(), noData, shortRows}) {
    CMemFile file;
    EXPECT_FALSE(SavePNG(view, &file, {}));
    // The view must be refused before the first byte is written, or the caller would be left with
    // part of a file.
    EXPECT_EQ(file.GetSize(), 0);
  }
  std::vector<uint16_t> values = Ramp16(5, 3);
  for (uint64_t limit : {0u, 8u, 40u, 60u}) {
    // Each saver gets a failing file of its own, so the first save cannot use up the limit of the
    // second.
    test::CFailingFile file(limit), file16(limit);
    EXPECT_FALSE(SavePNG(rgb.view(), &file, {})) << limit;
    EXPECT_FALSE(SavePNG16(values.data(), 5, 3, &file16)) << limit;
  }
  // This file can be written to, so the two refusals come from the arguments, a width of zero and
  // a null buffer.
  CMemFile file;
  EXPECT_FALSE(SavePNG16(values.data(), 0, 3, &file));
  EXPECT_FALSE(SavePNG16(nullptr, 5, 3, &file));
}

}  // namespace
}  // namespace zvk
