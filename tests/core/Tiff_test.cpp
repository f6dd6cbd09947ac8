/*
 * Tests the TIFF readers and writers in both directions: files the library writes are examined by
 * tiffinfo, ImageMagick and Python, and files made by those tools are loaded and compared with
 * known samples. Later tests cover refused input, failed writes and damaged files, which are made
 * by changing tags or bits of a good file from SavedRaw. AnyReaderAccepts runs the readers over
 * such bytes, while the tests around it watch standard error and the largest memory block. The
 * outside tools must be installed for the tests that call them.
 */
#include "zvk/Tiff.h"

#include "ImageTestSupport.h"
#include "TiffTestSupport.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::ValuePattern;

// Uses EXPECT_TRUE because googletest's ASSERT macros need a function returning void. After a
// failed save the caller therefore still receives whatever bytes were written.
std::vector<uint8_t> SavedRaw(const TypedImage& image) {
  CMemFile file;
  EXPECT_TRUE(SaveTIFFRaw(&file, image.data, unsigned(image.width), unsigned(image.height),
                          image.type));
  return test::BytesOf(file);
}

std::string TiffInfo(const std::string& path) {
  return test::Run(std::string(test::kTiffInfo) + " " + test::Quote(path)).output;
}

// What the outside tools should report for one element type. The numbers are kept as text because
// they are searched for in, or compared with, tool output.
struct SRawType {
  EDataType type;
  const char* bits;
  const char* format;  // tiffinfo's Sample Format line, empty when the tag is not written
  const char* photometric;
  bool pilReads;
};

// Where pilReads is false the test demands that "PIL ok" is absent, so a PIL that learns one of
// these types makes the test fail until the row is changed.
constexpr SRawType kRawTypes[] = {
    {Int8, "8", "signed integer", "min-is-black", false},
    {UInt8, "8", "unsigned integer", "min-is-black", true},
    {Int16, "16", "signed integer", "min-is-black", true},
    {UInt16, "16", "unsigned integer", "min-is-black", true},
    {Int32, "32", "signed integer", "min-is-black", true},
    {UInt32, "32", "unsigned integer", "min-is-black", true},
    {Int64, "64", "signed integer", "min-is-black", false},
    {UInt64, "64", "unsigned integer", "min-is-black", false},
    {Flt32, "32", "IEEE floating point", "min-is-black", true},
    {Flt64, "64", "IEEE floating point", "min-is-black", false},
    {RGB24, "8", "", "RGB color", true},
    {RGBA32, "8", "", "RGB color", true},
};

TEST(Tiff, RawPagesOfEveryTypeAreReadByOutsideTools) {
  test::CTempDir dir;
  for (const SRawType& t : kRawTypes) {
    SCOPED_TRACE(int(t.type));
    const TypedImage image = ValuePattern(t.type, 5, 3);
    const std::string path = dir.file("raw" + std::to_string(int(t.type)) + ".tif");
    ASSERT_TRUE(SaveTIFFRaw(path, image.data, 5, 3, t.type));
    const test::SCommandResult check = test::CheckTiffPages(path, t.type, 5, 3, 1);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("raw ok"), std::string::npos) << check.output;
    // Compares two truth values, so it fails both when PIL misses a type it should read and when
    // it reads one marked as unreadable.
    EXPECT_EQ(check.output.find("PIL ok") != std::string::npos, t.pilReads) << check.output;
    // ImageMagick reads every type but the 64-bit integers.
    if (t.type != Int64 && t.type != UInt64) {
      // Identify prints format, width, height and depth, so Int16 must give exactly "TIFF 5 3 16".
      const test::SCommandResult id = test::Run(std::string(test::kIdentify) +
                                                " -format '%m %w %h %z' " + test::Quote(path));
      EXPECT_EQ(id.output, std::string("TIFF 5 3 ") + t.bits);
    }

    const std::string info = TiffInfo(path);
    EXPECT_NE(info.find("Image Width: 5 Image Length: 3"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Bits/Sample: ") + t.bits), std::string::npos) << info;
    // `*t.format` is the first character, zero for an empty string. For the colour rows the tag
    // must therefore be absent, not merely different.
    EXPECT_EQ(info.find("Sample Format") != std::string::npos, *t.format != 0) << info;
    if (*t.format) {
      EXPECT_NE(info.find(std::string("Sample Format: ") + t.format), std::string::npos);
    }
    EXPECT_NE(info.find(std::string("Photometric Interpretation: ") + t.photometric), std::string::npos);
    EXPECT_NE(info.find("Orientation: row 0 top, col 0 lhs"), std::string::npos);
    EXPECT_NE(info.find("Planar Configuration: single image plane"), std::string::npos);
    EXPECT_NE(info.find("Compression Scheme: None"), std::string::npos);
    EXPECT_NE(info.find("Software: Zentrix"), std::string::npos);
    EXPECT_EQ(info.find("Extra Samples: 1<unassoc-alpha>") != std::string::npos, t.type == RGBA32);

    // And this library reads them back sample for sample.
    auto file = test::MemFileOf(test::ReadFileBytes(path));
    unsigned width = 0, height = 0, pages = 0;
    EDataType type = InvalidDataType;
    ASSERT_TRUE(GetTIFFInfo(file.get(), width, height, type, pages));
    EXPECT_EQ(pages, 1u);
    // RGBA32 stops at the page count; its reported type and its samples are not compared here.
    if (t.type != RGBA32) {
      EXPECT_EQ(type, t.type);
      // 5 * 3 = 15 pixels times the element width, for example 30 bytes for Int16. LoadTIFFRaw
      // wants the exact size.
      std::vector<uint8_t> samples(15 * DataTypeWidth(t.type));
      ASSERT_TRUE(LoadTIFFRaw(file.get(), samples.data(), unsigned(samples.size())));
      // One comparison spans all rows, so it relies on the pattern image having no padding between
      // them.
      EXPECT_EQ(std::memcmp(samples.data(), image.data, samples.size()), 0);
    }
  }
}

TEST(Tiff, RgbImagesAreWrittenAndReadBack) {
  test::CTempDir dir;
  const TypedImage image = test::PatternImage(RGB24, 6, 4);
  const std::string path = dir.file("rgb.tif");
  {
    // The inner block destroys the CFile before the outside tools open the same path; otherwise
    // they might see a file that is not yet fully written.
    CFile out;
    ASSERT_TRUE(out.Open(path, 0x28));
    ASSERT_TRUE(SaveTIFF(image.view(), &out, {}));
  }
  const std::string info = TiffInfo(path);
  for (const char* line : {"Image Width: 6 Image Length: 4", "Bits/Sample: 8", "Samples/Pixel: 3",
                           "Photometric Interpretation: RGB color", "Software: Ostrix",
                           "Orientation: row 0 top, col 0 lhs",
                           "Planar Configuration: single image plane"})
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  const test::SCommandResult id = test::Run(std::string(test::kIdentify) +
                                            " -format '%m %w %h %z %[channels]' " + test::Quote(path));
  EXPECT_EQ(id.output, "TIFF 6 4 8 srgb");
  const test::SPilImage pil = test::PilRead(path);
  ASSERT_TRUE(pil.ok) << pil.output;
  EXPECT_EQ(pil.mode, "RGB");
  // 6 * 4 pixels of 3 bytes make 72. The size is asserted first so that the comparison below
  // cannot run past the end of a shorter result.
  ASSERT_EQ(pil.pixels.size(), 72u);
  EXPECT_EQ(std::memcmp(pil.pixels.data(), image.data, 72), 0);
  auto file = test::MemFileOf(test::ReadFileBytes(path));
  TypedImage loaded;
  ASSERT_TRUE(LoadTIFF(file.get(), loaded));
  EXPECT_TRUE(test::SamePixels(loaded.view(), image.view()));
  // Loading has to leave the file at position 0, ready to be read again from its start.
  EXPECT_EQ(file->GetPosition(), 0);
}

// TIFFs made by PIL, ImageMagick and tiffcp, with the samples each must read as beside
// it (<name>.raw) and the RGB bytes LoadTIFF must give (<name>.rgb).
constexpr const char* kMakeTiffs = R"(
import subprocess, sys
import numpy as np
from PIL import Image
folder, convert, tiffcp = sys.argv[1:4]
w, h = 7, 5
y, x = np.mgrid[0:h, 0:w]
rgb = np.stack([(x * 37 + y * 11 + c * 80) % 256 for c in range(3)], -1).astype(np.uint8)
grey8 = ((x * 30 + y * 7) % 256).astype(np.uint8)
grey16 = (x * 9001 + y * 3001).astype(np.uint16)
grey32f = (x * 1.5 - y * 2.25).astype(np.float32)
def out(name, raw=None, rgb_bytes=None):
    if raw is not None: open(folder + '/' + name + '.raw', 'wb').write(raw.tobytes())
    if rgb_bytes is not None: open(folder + '/' + name + '.rgb', 'wb').write(rgb_bytes.tobytes())
Image.fromarray(rgb).save(folder + '/pil_rgb.tif'); out('pil_rgb.tif', rgb, rgb)
Image.fromarray(grey8).save(folder + '/pil_l.tif'); out('pil_l.tif', grey8, np.repeat(grey8[..., None], 3, -1))
Image.fromarray(grey16).save(folder + '/pil_i16.tif'); out('pil_i16.tif', grey16)
Image.fromarray(grey16.astype('>u2'), 'I;16B').save(folder + '/pil_i16b.tif'); out('pil_i16b.tif', grey16)
Image.fromarray(grey32f).save(folder + '/pil_f.tif'); out('pil_f.tif', grey32f)
frames = [Image.fromarray(np.roll(rgb, k, 1)) for k in range(3)]
frames[0].save(folder + '/pil_pages.tif', save_all=True, append_images=frames[1:])
for k in range(3): out('pil_pages.tif.%d' % k, np.roll(rgb, k, 1))
Image.fromarray(rgb).save(folder + '/src.png')
subprocess.check_call([convert, folder + '/src.png', '-compress', 'lzw', folder + '/im_lzw.tif']); out('im_lzw.tif', None, rgb)
subprocess.check_call([convert, folder + '/src.png', '-define', 'tiff:tile-geometry=16x16', folder + '/im_tiled.tif']); out('im_tiled.tif', None, rgb)
subprocess.check_call([convert, folder + '/src.png', '-endian', 'MSB', folder + '/im_msb.tif']); out('im_msb.tif', rgb, rgb)
subprocess.check_call([convert, folder + '/src.png', '-depth', '16', folder + '/im_rgb16.tif']); out('im_rgb16.tif', None, rgb)
subprocess.check_call([tiffcp, '-8', folder + '/pil_pages.tif', folder + '/big_pages.tif'])
)";

TEST(Tiff, LoadsTiffsMadeByOutsideTools) {
  test::CTempDir dir;
  const test::SCommandResult made =
      test::RunPython(kMakeTiffs, {dir.path(), test::kConvert, test::kTiffCp});
  ASSERT_EQ(made.status, 0) << made.output;
  struct SCase {
    const char* name;
    EDataType type;
    unsigned pages;
  } cases[] = {{"pil_rgb.tif", RGB24, 1},   {"pil_l.tif", UInt8, 1},    {"pil_i16.tif", UInt16, 1},
               {"pil_i16b.tif", UInt16, 1}, {"pil_f.tif", Flt32, 1},    {"pil_pages.tif", RGB24, 3},
               {"im_lzw.tif", RGB24, 1},    {"im_tiled.tif", RGB24, 1}, {"im_msb.tif", RGB24, 1},
               {"im_rgb16.tif", RGB24, 1},  {"big_pages.tif", RGB24, 3}};
  // One file object passes through IsTIFF, GetTIFFInfo and the loaders in turn, so each of them
  // has to cope with the position the previous one left.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    auto file = test::MemFileOf(test::ReadFileBytes(path));
    ASSERT_TRUE(IsTIFF(file.get()));
    unsigned width = 0, height = 0, pages = 0;
    EDataType type = InvalidDataType;
    ASSERT_TRUE(GetTIFFInfo(file.get(), width, height, type, pages));
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 5u);
    // The reported type is the one pixels are delivered in, not always the one stored:
    // im_rgb16.tif is made with 16-bit samples, yet RGB24 is expected.
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(pages, c.pages);
    const std::vector<uint8_t> raw = test::ReadFileBytes(path + ".raw");
    // An empty reference means there is none for this kind of read. The 16-bit and float grey
    // images have no .rgb, the LZW, tiled and 16-bit RGB ones have no .raw, and the two multi-page
    // files have neither under their own name; their pixels are checked further down.
    if (!raw.empty()) {
      std::vector<uint8_t> samples(raw.size());
      ASSERT_TRUE(LoadTIFFRaw(file.get(), samples.data(), unsigned(samples.size())));
      // For pil_i16b.tif the reference holds the same native samples as for pil_i16.tif, so the
      // reader has to swap big-endian data on a little-endian host.
      EXPECT_EQ(samples, raw);
    }
    const std::vector<uint8_t> rgb = test::ReadFileBytes(path + ".rgb");
    if (!rgb.empty()) {
      TypedImage image;
      ASSERT_TRUE(LoadTIFF(file.get(), image));
      // Guards the memcmp: the loaded image must hold 7 * 5 * 3 = 105 bytes before that many are
      // compared.
      ASSERT_EQ(image.width * image.height * 3, rgb.size());
      EXPECT_EQ(std::memcmp(image.data, rgb.data(), rgb.size()), 0);
    }
  }
  // Rows of 16-bit RGB are twice as long as the 3 bytes per pixel the raw reader gives.
  auto rgb16 = test::MemFileOf(test::ReadFileBytes(dir.file("im_rgb16.tif")));
  std::vector<uint8_t> tooShort(7 * 5 * 3);
  EXPECT_FALSE(LoadTIFFRaw(rgb16.get(), tooShort.data(), unsigned(tooShort.size())));
  // 7 * 5 * 6 = 210 bytes would hold the 16-bit samples in full, and the raw reader must refuse
  // that as well. Only LoadTIFF, which converts to 8 bits, delivers this file.
  std::vector<uint8_t> whole(7 * 5 * 6);
  EXPECT_FALSE(LoadTIFFRaw(rgb16.get(), whole.data(), unsigned(whole.size())));
  // tiffcp copied the second file from the first with -8, which selects BigTIFF, so both are
  // compared with the same pil_pages references.
  for (const char* name : {"pil_pages.tif", "big_pages.tif"}) {
    SCOPED_TRACE(name);
    CMultiPageTIFFFile pages;
    ASSERT_TRUE(pages.Open(dir.file(name)));
    ASSERT_EQ(pages.numImages(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
      TypedImage page;
      // The caller supplies the page buffer and ReadImage fills it through the view, so type and
      // extents must be set beforehand.
      ASSERT_TRUE(page.Allocate(RGB24, 7, 5));
      ASSERT_TRUE(pages.ReadImage(k, page.view()));
      const std::vector<uint8_t> want = test::ReadFileBytes(dir.file(std::string("pil_pages.tif.") +
                                                                     std::to_string(k) + ".raw"));
      ASSERT_EQ(want.size(), 105u);
      // Page k is the picture rolled k columns to the side, so pages returned in the wrong order
      // would show up as differences.
      EXPECT_EQ(std::memcmp(page.data, want.data(), 105), 0) << k;
    }
  }
}

TEST(Tiff, SignatureAndSizeRules) {
  // Two bytes give the byte order but no version number; the next case has a full header whose
  // version is 41 instead of 42.
  auto twoBytes = test::MemFileOf({'I', 'I'});
  EXPECT_FALSE(IsTIFF(twoBytes.get()));
  auto notTiff = test::MemFileOf({'I', 'I', 41, 0, 8, 0, 0, 0});
  EXPECT_FALSE(IsTIFF(notTiff.get()));
  EXPECT_FALSE(IsTIFF(nullptr));

  // A 16-bit signed page: element type 2, two bytes a pixel, no byte less.
  const TypedImage image = ValuePattern(Int16, 4, 3);
  auto file = test::MemFileOf(SavedRaw(image));
  EXPECT_TRUE(IsTIFF(file.get()));
  unsigned width = 0, height = 0;
  EDataType type = InvalidDataType;
  ASSERT_TRUE(GetTIFFInfo(file.get(), width, height, type));
  EXPECT_EQ(type, Int16);
  // 4 * 3 pixels of 2 bytes need 24. Sizes of 23 and 25 are both refused, so the size must match
  // exactly and a larger buffer is no substitute.
  std::vector<uint8_t> samples(24);
  EXPECT_FALSE(LoadTIFFRaw(file.get(), samples.data(), 23));
  EXPECT_FALSE(LoadTIFFRaw(file.get(), samples.data(), 25));
  EXPECT_TRUE(LoadTIFFRaw(file.get(), samples.data(), 24));

  // RGB48, RGBA64 and invalid types write nothing.
  for (EDataType refused : {RGB48, RGBA64, InvalidDataType}) {
    CMemFile out;
    // 64 bytes are more than the 2 * 2 * 8 = 32 that RGBA64 needs, so the refusal is down to the
    // type and not to a short buffer. The empty output shows that it comes before any header is
    // written.
    std::vector<uint8_t> data(64);
    EXPECT_FALSE(SaveTIFFRaw(&out, data.data(), 2, 2, refused));
    EXPECT_EQ(out.GetSize(), 0);
  }
  // Views of another element type than RGB24 are not read as RGB.
  const TypedImage grey = test::PatternImage(UInt8, 4, 3);
  CMemFile out;
  EXPECT_FALSE(SaveTIFF(grey.view(), &out, {}));
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(Tiff, BigEndianFilesPassTheSignatureTestAndLoad) {
  test::CTempDir dir;
  const TypedImage image = ValuePattern(UInt16, 5, 4);
  const std::string little = dir.file("le.tif"), big = dir.file("be.tif");
  ASSERT_TRUE(SaveTIFFRaw(little, image.data, 5, 4, UInt16));
  ASSERT_EQ(test::Run(std::string(test::kTiffCp) + " -B " + little + " " + big).status, 0);
  const std::vector<uint8_t> bytes = test::ReadFileBytes(big);
  ASSERT_GE(bytes.size(), 4u);
  // Confirms that tiffcp really produced a big-endian file; if it had kept the byte order, the
  // load below would prove nothing about swapping.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "MM");
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 42);
  auto file = test::MemFileOf(bytes);
  EXPECT_TRUE(IsTIFF(file.get()));
  // 5 * 4 samples of 2 bytes make 40.
  std::vector<uint8_t> samples(40);
  ASSERT_TRUE(LoadTIFFRaw(file.get(), samples.data(), 40));
  EXPECT_EQ(std::memcmp(samples.data(), image.data, 40), 0);  // in the host's byte order
}

TEST(Tiff, WritersReportFailedWrites) {
  const TypedImage rgb = test::PatternImage(RGB24, 64, 64);
  const TypedImage u16 = ValuePattern(UInt16, 64, 64);
  // The limits put the failure at different stages. The UInt16 page has 64 * 64 * 2 = 8192 sample
  // bytes, so 8200 leaves room for these and an 8-byte header but not for a directory. The RGB
  // page needs 12288 bytes for its samples alone.
  for (uint64_t limit : {0u, 8u, 100u, 5000u, 8200u}) {
    SCOPED_TRACE(limit);
    // Each writer gets its own file, so the bytes of one do not use up the limit of the other.
    test::CFailingFile a(limit), b(limit);
    EXPECT_FALSE(SaveTIFF(rgb.view(), &a, {}));
    EXPECT_FALSE(SaveTIFFRaw(&b, u16.data, 64, 64, UInt16));
    CMultiPageTIFFFile pages;
    std::unique_ptr<IFile> stream = std::make_unique<test::CFailingFile>(limit);
    // Create may already fail at a small limit, which counts as reporting the error. If it
    // succeeds, the WriteImage results are ignored and Close must return false, so a caller who
    // checks only Close still learns of the failure.
    if (pages.Create(std::move(stream), 64, 64, UInt16, false)) {
      pages.WriteImage(u16.view());
      pages.WriteImage(u16.view());
      EXPECT_FALSE(pages.Close());
    }
  }
}

TEST(Tiff, LibraryMessagesGoToTheLogNotToStandardError) {
  std::vector<uint8_t> bytes = SavedRaw(ValuePattern(UInt8, 8, 8));
  ASSERT_TRUE(test::SetTag(bytes, 259, 5));  // claims LZW over plain samples
  // Capturing starts after the file is built and damaged, so only output from the readers is
  // collected.
  testing::internal::CaptureStderr();
  auto file = test::MemFileOf(bytes);
  TypedImage image;
  EXPECT_FALSE(LoadTIFF(file.get(), image));
  std::vector<uint8_t> samples(64);
  EXPECT_FALSE(LoadTIFFRaw(file.get(), samples.data(), 64));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The empty standard error alone would also fit a library that drops its messages; this line
  // makes sure they arrive in the log.
  EXPECT_NE(test::LogText().find("TIFF error: "), std::string::npos);
}

// Runs every reader over `bytes`; true when LoadTIFF or LoadTIFFRaw accepted them.
bool AnyReaderAccepts(const std::vector<uint8_t>& bytes) {
  auto file = test::MemFileOf(bytes);
  // The results of IsTIFF and GetTIFFInfo are dropped on purpose: a damaged file may keep a valid
  // signature and readable tags. These calls only have to return.
  IsTIFF(file.get());
  unsigned width = 0, height = 0, pages = 0;
  EDataType type = InvalidDataType;
  GetTIFFInfo(file.get(), width, height, type, pages);
  TypedImage image;
  const bool loaded = LoadTIFF(file.get(), image);
  // 512 is 16 * 16 * 2, the sample size of the UInt16 page the damaged files are derived from.
  // Since LoadTIFFRaw wants an exact size, a page whose extents changed its size is refused here.
  std::vector<uint8_t> samples(512);
  const bool raw = LoadTIFFRaw(file.get(), samples.data(), 512);
  CMultiPageTIFFFile multi;
  // Open takes ownership of its stream, so it gets a second one over the same bytes.
  std::unique_ptr<IFile> stream = test::MemFileOf(bytes);
  if (multi.Open(std::move(stream))) {
    // The extents are multiplied as 64-bit numbers so that a huge product cannot wrap to a small
    // one and pass the limit. At most 4 pages are read, which bounds the time spent on a long
    // directory chain.
    TypedImage page;
    // The page buffer is the caller's; a caller would not allocate one for a hostile size.
    if (uint64_t(multi.width()) * multi.height() <= (1u << 16) &&
        page.Allocate(multi.dataType(), multi.width(), multi.height()))
      for (unsigned k = 0; k < multi.numImages() && k < 4; ++k) multi.ReadImage(k, page.view());
  }
  // A successful Open or ReadImage of the multi-page reader is not counted, so mustFail speaks
  // only of LoadTIFF and LoadTIFFRaw.
  return loaded || raw;
}

TEST(Tiff, RefusesBadInputQuietlyAndWithoutLargeAllocations) {
  const std::vector<uint8_t> good = SavedRaw(ValuePattern(UInt16, 16, 16));
  // The undamaged file has to be accepted, or the refusals below would say nothing about the
  // damage.
  ASSERT_TRUE(AnyReaderAccepts(good));
  // Bytes 4 to 7 of the header give the first directory, which begins with a 2-byte entry count.
  // Both are needed again below to find the link to the next directory.
  const size_t ifd = good[4] | (good[5] << 8) | (good[6] << 16) | (size_t(good[7]) << 24);
  const size_t entries = good[ifd] | (good[ifd + 1] << 8);
  struct SCase {
    std::string name;
    std::vector<uint8_t> bytes;
    bool mustFail;
  };
  std::vector<SCase> cases;
  // The cuts end inside the signature, right after the header, before the directory and within it:
  // ifd + 20 falls into the second entry, which starts at ifd + 14. The last one drops 20 bytes
  // from the end.
  for (size_t cut : {size_t(3), size_t(8), size_t(100), ifd, ifd + 20, good.size() - 20})
    cases.push_back({"cut at " + std::to_string(cut), {good.begin(), good.begin() + cut}, true});
  auto with = [&](const char* name, std::initializer_list<std::pair<uint16_t, uint32_t>> tags,
                  bool mustFail) {
    // Each case starts from a fresh copy, so damage does not add up from case to case. A tag that
    // is missing fails the test by name instead of leaving an undamaged file behind.
    std::vector<uint8_t> bytes = good;
    for (const auto& [tag, value] : tags) EXPECT_TRUE(test::SetTag(bytes, tag, value)) << name;
    cases.push_back({name, bytes, mustFail});
  };
  // WORD-sized fields hold at most 65535; LONG ones are set in full.
  with("huge extents", {{256, 65535}, {257, 65535}}, true);
  // 16000 * 16000 * 2 is 512,000,000 bytes, which still fits in 32 bits. The refusal therefore
  // cannot depend on an overflow and has to come from comparing the extents with the data present.
  with("extents beyond the data", {{256, 16000}, {257, 16000}}, true);
  // Adding the 512 sample bytes to this offset passes 2^32, so a sum kept in 32 bits would wrap to
  // 256 and look as if it were inside the file.
  with("strip past the end", {{273, 0xFFFFFF00u}}, true);
  // The library recomputes the byte count of a single plain strip and reads intact data.
  with("strip longer than the file", {{279, 0x7FFFFFFF}}, false);
  with("zero width", {{256, 0}}, true);
  with("odd bit depth", {{258, 3}}, true);
  with("unknown compression", {{259, 60000}}, true);
  std::vector<uint8_t> farDirectory = good;
  // With the top byte unchanged the offset becomes at least 0xF0F0F0, about 15.8 million, far
  // beyond this small file.
  farDirectory[4] = farDirectory[5] = farDirectory[6] = 0xF0;
  cases.push_back({"directory past the end", farDirectory, true});
  for (const auto& [name, bytes, mustFail] : cases) {
    SCOPED_TRACE(name);
    // googletest allows one capture of standard error at a time, so each CaptureStderr must be
    // ended by GetCapturedStderr before the next round begins.
    testing::internal::CaptureStderr();
    test::ResetLargestBlock();
    const bool accepted = AnyReaderAccepts(bytes);
    // Cases without mustFail may go either way; for them only the memory limit and the silence on
    // standard error count.
    if (mustFail) {
      EXPECT_FALSE(accepted);
    }
    // 8 MiB leaves ample room for the buffers of AnyReaderAccepts itself: 65536 pixels of 8 bytes
    // are only 512 KiB.
    EXPECT_LT(test::LargestBlock(), 8u << 20);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }

  // A directory chain that points back at itself ends.
  std::vector<uint8_t> loop = good;
  // The link to the next directory follows the last entry. With 10 entries it would lie at ifd + 2
  // + 120. Writing ifd there makes the directory its own successor.
  const size_t next = ifd + 2 + 12 * entries;
  for (int i = 0; i < 4; ++i) loop[next + i] = uint8_t(ifd >> (8 * i));
  auto file = test::MemFileOf(loop);
  unsigned width = 0, height = 0, pages = 0;
  EDataType type = InvalidDataType;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(GetTIFFInfo(file.get(), width, height, type, pages));
  // The page must be counted once, although the chain leads to it again.
  EXPECT_EQ(pages, 1u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Damage anywhere: no crash, no large allocation, nothing on standard error.
  uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = good;
    for (int flip = 0; flip < 4; ++flip) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      // The remainder picks the byte and the top 3 bits pick the bit in it: a state of 0xA0000005
      // flips bit 5.
      bytes[state % bytes.size()] ^= uint8_t(1u << (state >> 29));
    }
    testing::internal::CaptureStderr();
    test::ResetLargestBlock();
    // The result is ignored because a flipped bit may hit a sample and leave a perfectly readable
    // file.
    AnyReaderAccepts(bytes);
    EXPECT_LT(test::LargestBlock(), 8u << 20) << round;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << round;
  }
}

}  // namespace
}  // namespace zvk
