/*
 * Runs the JPEG savers, loader, memory decoder and header check against pictures made in memory,
 * files written by ImageMagick and Pillow, and deliberately damaged bytes. A typical test builds a
 * smooth RGB24 picture, encodes it with EncodedJpeg, decodes it through Load or JpegDecode, and
 * compares pixels within a tolerance, since JPEG is lossy. Damaged input is made by patching a
 * good baseline file at offsets found by the marker walker, so each case differs from a working
 * file in a known place. Load and JpegDecode are often given the same bytes, so that both ways of
 * decoding keep to the same rules.
 */
#include "zvk/Jpeg.h"

#include "ImageTestSupport.h"
#include "JpegTestSupport.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zvk {
namespace {

using test::Compare;
using test::SmoothImage;

// 16 MiB, the bound BadInputFails puts on a single allocation. A 9000 x 9000 RGB24 picture would
// need 243000000 bytes, so asking for its pixels before refusing the file goes over it.
constexpr size_t kLargeBlock = size_t(16) << 20;

// Makes a new memory file for each call, so no read position carries over from one load to the
// next. The optional file is passed on for the radiometric payload; null means that none is
// wanted.
bool Load(const std::vector<uint8_t>& bytes, TypedImage& image, IFile* radiometric = nullptr) {
  auto file = test::MemFileOf(bytes);
  return LoadJPEG(file.get(), image, radiometric);
}

// The view of PIL's pixels (mode "RGB", back-to-back rows).
TypedImageView PilView(test::SPilImage& pil) {
  // The view points into the pixels held by `pil`, so `pil` must outlive it. Widening to 64 bits
  // before multiplying keeps the strides from wrapping.
  return {RGB24, pil.pixels.data(), pil.width, pil.height, 1, uint64_t(pil.width) * 3,
          uint64_t(pil.width) * 3 * pil.height};
}

bool WritePpm(const std::string& path, const TypedImageView& view) {
  // Binary PPM: a text header, here "P6", the size and the top value 255, then raw RGB bytes. A 50
  // x 34 picture starts "P6\n50 34\n255\n".
  std::string header = "P6\n" + std::to_string(view.width) + " " + std::to_string(view.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (uint64_t y = 0; y < view.height; ++y) {
    // PPM rows have no padding, so just width * 3 bytes are copied from each row while the source
    // advances by its own stride. The view must therefore be RGB24.
    const auto* row = static_cast<const uint8_t*>(view.data) + y * view.rowStride;
    bytes.insert(bytes.end(), row, row + view.width * 3);
  }
  return test::WriteFileBytes(path, bytes);
}

// The baseline file with its frame header claiming `width` x `height`.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, unsigned width, unsigned height) {
  // OffsetOf gives the size of the file when there is no baseline frame header, which is why the
  // offset is checked before it is used to index.
  const size_t sof = test::OffsetOf(jpeg, 0xC0);
  EXPECT_LT(sof, jpeg.size());
  // From the 0xFF of the frame header, two marker bytes, two length bytes and one precision byte
  // come first, so height stands at +5 and width at +7, high byte first. A width of 640 is 0x0280
  // and is stored as 0x02, 0x80. The scan data is left as it was.
  jpeg[sof + 5] = uint8_t(height >> 8);
  jpeg[sof + 6] = uint8_t(height);
  jpeg[sof + 7] = uint8_t(width >> 8);
  jpeg[sof + 8] = uint8_t(width);
  return jpeg;
}

// Each picture is judged twice: outside tools must read the file and find the source pixels in it,
// then this library's decoder must agree with Pillow's on the same bytes. The odd sizes leave
// partly filled blocks at the right and bottom edges.
TEST(Jpeg, OutsideToolsReadWhatIsWritten) {
  test::CTempDir dir;
  TypedImage odd = SmoothImage(37, 23);
  TypedImage one = SmoothImage(1, 1);
  TypedImage big = SmoothImage(160, 120);
  // A view into a wider buffer shows that the row stride is followed.
  TypedImage wide = SmoothImage(45, 23);
  // Only the width is changed, so the view covers 37 of each 45 pixels and keeps the longer row
  // stride. A saver that took rows to be back to back would slant the picture and fail the
  // comparison below.
  TypedImageView strided = wide.view();
  strided.width = 37;
  struct SCase {
    const char* name;
    TypedImageView view;
  } cases[] = {{"odd.jpg", odd.view()}, {"one.jpg", one.view()}, {"big.jpg", big.view()}, {"strided.jpg", strided}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPropertyArray options;
    options["quality"] = 95;
    // EncodedJpeg returns no bytes when saving fails, so the check for emptiness is also the check
    // that SaveJPEG succeeded.
    const std::vector<uint8_t> bytes = test::EncodedJpeg(c.view, options);
    ASSERT_FALSE(bytes.empty());
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(test::WriteFileBytes(path, bytes));
    // The format string asks for file type, width, height, bit depth and colour space, so the
    // first case must print "JPEG 37 23 8 sRGB".
    const test::SCommandResult id =
        test::Run(std::string(test::kIdentify) + " -format '%m %w %h %z %[colorspace]' " + test::Quote(path));
    EXPECT_EQ(id.output, "JPEG " + std::to_string(c.view.width) + " " + std::to_string(c.view.height) + " 8 sRGB");
    test::SPilImage pil = test::PilRead(path);
    ASSERT_TRUE(pil.ok) << pil.output;
    EXPECT_EQ(pil.mode, "RGB");
    // Compare takes its loop bounds from its first argument and applies them to both pictures, so
    // the sizes must be known to match before it runs.
    ASSERT_EQ(pil.width, c.view.width);
    ASSERT_EQ(pil.height, c.view.height);
    const test::SDiff toSource = Compare(PilView(pil), c.view);
    // At quality 95 a smooth picture loses little: no channel may be off by more than 12 levels,
    // and the average must stay under 2.
    EXPECT_LE(toSource.max, 12);
    EXPECT_LT(toSource.mean, 2.0);
    // Our decoder and PIL's agree on the same file.
    TypedImage ours;
    ASSERT_TRUE(Load(bytes, ours));
    // Both sides decode the same file, so the loss from encoding cancels out and one level is left
    // for rounding.
    EXPECT_LE(Compare(ours.view(), PilView(pil)).max, 1);
  }
}

// Covers baseline and progressive coding, different chroma subsampling, optimized Huffman tables
// and greyscale. At 50 x 34 neither side is a multiple of 8 or 16, so edge blocks are cropped in
// each case.
TEST(Jpeg, LoadsFilesMadeByOutsideTools) {
  test::CTempDir dir;
  TypedImage source = SmoothImage(50, 34);
  const std::string ppm = dir.file("source.ppm");
  ASSERT_TRUE(WritePpm(ppm, source.view()));
  const std::string convert = std::string(test::kConvert) + " " + test::Quote(ppm) + " ";
  // The single quote opened before "import" stays open here. Each Pillow case adds its save call,
  // closes the quote and appends the PPM path as argv[1]; the output path added in the loop
  // becomes argv[2].
  const std::string pil = std::string(ZVK_PYTHON3) + " -c 'import sys; from PIL import Image; "
                          "im = Image.open(sys.argv[1]); ";
  struct SCase {
    const char* name;
    std::string command;  // makes the file "out" from the picture
    bool grey;
  } cases[] = {
      {"magick baseline", convert + "-quality 90", false},
      {"magick progressive", convert + "-quality 90 -interlace Plane", false},
      {"magick 4:4:4", convert + "-quality 95 -sampling-factor 1x1", false},
      {"magick greyscale", convert + "-colorspace Gray -quality 90", true},
      {"PIL optimized 4:2:2", pil + "im.save(sys.argv[2], quality=90, optimize=True, subsampling=1)' " +
                                  test::Quote(ppm), false},
      {"PIL progressive", pil + "im.save(sys.argv[2], quality=90, progressive=True)' " + test::Quote(ppm), false},
      {"PIL greyscale", pil + "im.convert(\"L\").save(sys.argv[2], quality=90)' " + test::Quote(ppm), true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("out.jpg");
    const test::SCommandResult made = test::Run(c.command + " " + test::Quote(path));
    // The cases share one output path, so a command that failed could leave the previous case's
    // file behind to be tested again. The exit status rules that out.
    ASSERT_EQ(made.status, 0) << made.output;
    const std::vector<uint8_t> bytes = test::ReadFileBytes(path);
    TypedImage image;
    ASSERT_TRUE(Load(bytes, image));
    EXPECT_EQ(image.type, RGB24);
    ASSERT_EQ(image.width, 50u);
    ASSERT_EQ(image.height, 34u);
    // 50 pixels x 3 bytes with no padding. The greyscale loop and the memcmp below both treat the
    // pixels as one unbroken run and rely on this.
    EXPECT_EQ(image.rowStride, 150u);
    EXPECT_EQ(image.depth, 1u);
    if (c.grey) {
      const auto* p = static_cast<const uint8_t*>(image.data);
      // Greyscale files still load as RGB24, with the one sample repeated in all three channels.
      // The source is coloured, so it cannot serve as the reference here.
      for (size_t i = 0; i < 50 * 34; ++i) ASSERT_TRUE(p[3 * i] == p[3 * i + 1] && p[3 * i] == p[3 * i + 2]) << i;
    } else {
      EXPECT_LT(Compare(image.view(), source.view()).mean, 3.0);
    }
    test::SPilImage reference = test::PilRead(path);
    ASSERT_TRUE(reference.ok) << reference.output;
    // PilView describes three bytes per pixel, so only the colour files are compared with Pillow's
    // pixels.
    if (!c.grey) {
      EXPECT_LE(Compare(image.view(), PilView(reference)).max, 1);
    }
    // The memory decoder gives the same rows.
    std::vector<uint8_t> rows(50 * 34 * 3);
    // The buffer is exactly 50 x 34 x 3 = 5100 bytes, which must be enough, and the result must
    // match LoadJPEG byte for byte.
    ASSERT_TRUE(JpegDecode(rows.data(), rows.size(), bytes.data(), bytes.size()));
    EXPECT_EQ(std::memcmp(rows.data(), image.data, rows.size()), 0);
  }
}

// The header check must accept the file while both decoders refuse it, which shows that the
// refusal is about the four components and not about an unrecognised file.
TEST(Jpeg, FourComponentPicturesAreRefused) {
  test::CTempDir dir;
  TypedImage source = SmoothImage(16, 16);
  const std::string ppm = dir.file("source.ppm");
  const std::string path = dir.file("cmyk.jpg");
  ASSERT_TRUE(WritePpm(ppm, source.view()));
  ASSERT_EQ(test::Run(std::string(test::kConvert) + " " + ppm + " -colorspace CMYK " + path).status, 0);
  const std::vector<uint8_t> bytes = test::ReadFileBytes(path);
  auto file = test::MemFileOf(bytes);
  EXPECT_TRUE(IsJPEG(file.get()));
  TypedImage image;
  EXPECT_FALSE(LoadJPEG(file.get(), image));
  std::vector<uint8_t> rows(16 * 16 * 3);
  EXPECT_FALSE(JpegDecode(rows.data(), rows.size(), bytes.data(), bytes.size()));
}

TEST(Jpeg, QualityOption) {
  TypedImage image = SmoothImage(64, 48);
  const std::vector<uint8_t> standard = test::EncodedJpeg(image.view());
  ASSERT_FALSE(standard.empty());
  // Leaving the option out equals quality 75. Numbers outside the range and text that is no number
  // fall back to that default, shown by comparing whole files byte for byte, and do not make the
  // save fail.
  for (const char* value : {"75", "101", "-1", "high", ""}) {
    SCOPED_TRACE(value);
    CPropertyArray options;
    options["quality"] = std::string(value);
    EXPECT_EQ(test::EncodedJpeg(image.view(), options), standard);
  }
  CPropertyArray low, high;
  low["quality"] = 10;
  high["quality"] = 100;
  // Size stands in for quality: if the option were ignored, all three files would be equally long
  // and both comparisons would fail.
  const size_t lowSize = test::EncodedJpeg(image.view(), low).size();
  const size_t highSize = test::EncodedJpeg(image.view(), high).size();
  EXPECT_LT(lowSize, standard.size());
  EXPECT_GT(highSize, standard.size());
}

TEST(Jpeg, SaversRefuseViewsTheyCannotRead) {
  TypedImage rgb = SmoothImage(8, 8);
  TypedImage grey;
  ASSERT_TRUE(grey.Allocate(UInt8, 8, 8));
  TypedImage rgba;
  ASSERT_TRUE(rgba.Allocate(RGBA32, 8, 8));
  TypedImage rgb48;
  ASSERT_TRUE(rgb48.Allocate(RGB48, 8, 8));
  // Starts each time from a fresh, valid 8 x 8 view and applies one change, so changes do not pile
  // up between cases.
  const auto with = [&](auto change) {
    TypedImageView v = rgb.view();
    change(v);
    return v;
  };
  // The values sit just past a limit. Eight RGB24 pixels need 24 bytes, so a stride of 23 is one
  // short. 65501 is one above libjpeg's largest side, with height and stride adjusted so that only
  // the width is at fault. A width of 2^32 + 8 would pass for 8 if cut to 32 bits. The buffer
  // behind these views holds just 8 x 8 pixels, so they must be refused before pixels are read.
  struct SCase {
    const char* name;
    TypedImageView view;
  } cases[] = {
      {"uint8", grey.view()},
      {"rgba32", rgba.view()},
      {"rgb48", rgb48.view()},
      {"no data", with([](TypedImageView& v) { v.data = nullptr; })},
      {"no width", with([](TypedImageView& v) { v.width = 0; })},
      {"no height", with([](TypedImageView& v) { v.height = 0; })},
      {"short rows", with([](TypedImageView& v) { v.rowStride = 23; })},
      {"too wide", with([](TypedImageView& v) { v.width = 65501; v.height = 1; v.rowStride = 3 * 65501; })},
      {"wider than 32 bits", with([](TypedImageView& v) { v.width = (uint64_t(1) << 32) + 8; })},
  };
  CMemFile payload;
  ASSERT_TRUE(payload.SetSize(100));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile out;
    EXPECT_FALSE(SaveJPEG(c.view, &out, {}));
    // Rewound for each case, so that a payload already read to its end cannot be the reason for a
    // refusal.
    payload.SeekToBegin();
    EXPECT_FALSE(SaveJPEG(c.view, &out, &payload, {}));
    // Refusal must come before any output: neither saver may leave a partial header in the file.
    EXPECT_EQ(out.GetSize(), 0);
  }
  CMemFile out;
  // Null files are refused too. The second call has four arguments and so reaches the overload
  // with a radiometric payload, where null is an error and does not mean "no payload".
  EXPECT_FALSE(SaveJPEG(rgb.view(), nullptr, {}));
  EXPECT_FALSE(SaveJPEG(rgb.view(), &out, nullptr, {}));
}

TEST(Jpeg, FailedWritesFail) {
  // A busy picture, so that the file spans several of the encoder's 4096-byte blocks.
  TypedImage image = test::PatternImage(RGB24, 200, 150);
  const size_t plain = test::EncodedJpeg(image.view()).size();
  // More than two blocks of output ensure that the limit of 5000 falls after the first full block
  // and well before the end.
  ASSERT_GT(plain, 4096u * 2);
  // The length field of a JPEG segment holds at most 65535, so 70000 bytes cannot fit in one
  // segment and the payload has to be split.
  std::vector<uint8_t> bytes = test::RandomBytes(70000, 3);
  // Stops at once, inside the first block, after a full block, and on the last bytes.
  for (uint64_t limit : {uint64_t(0), uint64_t(100), uint64_t(5000), uint64_t(plain - 1)}) {
    SCOPED_TRACE(limit);
    test::CFailingFile out(limit);
    EXPECT_FALSE(SaveJPEG(image.view(), &out, {}));
    // The payload alone adds 70000 bytes, plus its segment headers, so even the largest limit,
    // plain - 1 + 70000, falls short of the full file.
    test::CFailingFile radiometric(limit + 70000);
    auto payload = test::MemFileOf(bytes);
    EXPECT_FALSE(SaveJPEG(image.view(), &radiometric, payload.get(), {}));
  }
  // The counterpart: with room for exactly the whole file the save succeeds, so the failures above
  // come from the limit alone.
  test::CFailingFile roomy(plain);
  EXPECT_TRUE(SaveJPEG(image.view(), &roomy, {}));
}

TEST(Jpeg, IsJPEGReadsTheHeaderAndRewinds) {
  TypedImage image = SmoothImage(20, 10);
  const std::vector<uint8_t> bytes = test::EncodedJpeg(image.view());
  auto file = test::MemFileOf(bytes);
  file->Seek(0, 3);
  file->SeekToBegin();
  EXPECT_TRUE(IsJPEG(file.get()));
  EXPECT_EQ(file->GetPosition(), 0);
  // Ends right before its first scan: tables and frame but no picture data.
  const std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + long(test::OffsetOf(bytes, 0xDA)));
  auto cut = test::MemFileOf(headerOnly);
  cut->Seek(10, 1);
  EXPECT_FALSE(IsJPEG(cut.get()));
  // The file is rewound on refusal as well, so a caller can try another format on it without
  // seeking first.
  EXPECT_EQ(cut->GetPosition(), 0);
  auto text = test::MemFileOf({'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(IsJPEG(text.get()));
  EXPECT_FALSE(IsJPEG(nullptr));
}

TEST(Jpeg, LoadReplacesTheImage) {
  TypedImage source = SmoothImage(20, 10);
  TypedImage image;
  // The image starts with another type and size, so a loader that kept any old field would show up
  // in the checks below.
  ASSERT_TRUE(image.Allocate(UInt16, 3, 3));
  CPropertyArray options;
  options["quality"] = 95;
  ASSERT_TRUE(Load(test::EncodedJpeg(source.view(), options), image));
  EXPECT_EQ(image.type, RGB24);
  EXPECT_EQ(image.width, 20u);
  EXPECT_EQ(image.height, 10u);
  EXPECT_EQ(image.depth, 1u);
  EXPECT_EQ(image.rowStride, 60u);
  // 20 pixels x 3 bytes make rows of 60, and 10 such rows make a plane of 600.
  EXPECT_EQ(image.planeStride, 600u);
  EXPECT_LT(Compare(image.view(), source.view()).mean, 3.0);
}

// Files whose data ends early, whose headers are damaged, or whose frame claims more
// pixels than the file could hold: each fails, without a large block being asked for.
TEST(Jpeg, BadInputFails) {
  TypedImage source = SmoothImage(64, 48);
  const std::vector<uint8_t> baseline = test::EncodedJpeg(source.view());
  const std::vector<uint8_t> progressive =
      test::ReadFileBytes(std::string(ZVK_TESTDATA_DIR) + "/core/jpeg/progressive.jpg");
  ASSERT_FALSE(progressive.empty());
  // These offsets belong to the baseline file alone; `patched` and the cuts of the baseline below
  // rely on them.
  const size_t scan = test::OffsetOf(baseline, 0xDA);
  const size_t sof = test::OffsetOf(baseline, 0xC0);
  const size_t dht = test::OffsetOf(baseline, 0xC4);
  const auto cut = [](const std::vector<uint8_t>& v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + long(n)); };
  const auto patched = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> v = baseline;
    v[at] = value;
    return v;
  };
  // The patched offsets count from a segment's 0xFF. In the frame header +3 is the low length
  // byte, +4 the sample precision and +9 the component count; a length of 1 is impossible because
  // the field counts its own two bytes. In the Huffman segment +5 counts the codes of one bit,
  // where 255 cannot exist. Table slots run from 0 to 3, so 9 is out of range. 20000 x 20000 is
  // 400000000 pixels, above 2^28 = 268435456, while 9000 x 9000 stays below it and has to be
  // refused by weighing the frame against the file's size.
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a JPEG", {'B', 'M', 0, 0, 0, 0}},
      {"start of image only", cut(baseline, 2)},
      {"inside the tables", cut(baseline, dht + 20)},
      {"before the scan", cut(baseline, scan)},
      {"inside the scan", cut(baseline, scan + (baseline.size() - scan) / 2)},
      {"last scan bytes missing", cut(baseline, baseline.size() - 8)},
      {"progressive, half", cut(progressive, progressive.size() / 2)},
      {"progressive, end of image missing", cut(progressive, progressive.size() - 2)},
      {"zero height", WithFrameSize(baseline, 64, 0)},
      {"zero width", WithFrameSize(baseline, 0, 48)},
      {"12-bit samples", patched(sof + 4, 12)},
      {"no components", patched(sof + 9, 0)},
      {"Huffman counts overflow", patched(dht + 5, 0xFF)},
      {"quantisation table slot 9", patched(test::OffsetOf(baseline, 0xDB) + 4, 9)},
      {"segment length 1", patched(sof + 3, 1)},
      {"frame larger than its data", WithFrameSize(baseline, 640, 480)},
      {"huge frame", WithFrameSize(baseline, 65500, 65500)},
      {"frame past 2^28 pixels", WithFrameSize(baseline, 20000, 20000)},
      {"frame beyond what the bytes hold", WithFrameSize(baseline, 9000, 9000)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so the figure read below covers both decoders on this input and nothing
    // from the cases before.
    test::ResetLargestBlock();
    TypedImage image;
    EXPECT_FALSE(Load(c.bytes, image));
    // Sized for the undamaged 64 x 48 picture, so where the frame size is unchanged a refusal
    // cannot be blamed on a short buffer.
    std::vector<uint8_t> rows(64 * 48 * 3);
    EXPECT_FALSE(JpegDecode(rows.data(), rows.size(), c.bytes.data(), c.bytes.size()));
    // Where allocations are not tracked the figure means nothing, so only the failures themselves
    // are checked.
    if (test::AllocationsTracked()) {
      EXPECT_LT(test::LargestBlock(), kLargeBlock);
    }
  }
}

// A single-scan file that lacks only its end-of-image marker holds every bit of the
// picture, as files from some encoders do, and still loads.
TEST(Jpeg, MissingEndOfImageAloneIsAccepted) {
  TypedImage source = SmoothImage(64, 48);
  const std::vector<uint8_t> bytes = test::EncodedJpeg(source.view());
  // Drops the two marker bytes and nothing else. The allowance is narrow: in BadInputFails, a
  // baseline file short of 8 bytes and a progressive one short of these same 2 must both fail.
  const std::vector<uint8_t> noEnd(bytes.begin(), bytes.end() - 2);
  TypedImage whole, image;
  ASSERT_TRUE(Load(bytes, whole));
  ASSERT_TRUE(Load(noEnd, image));
  EXPECT_TRUE(test::SamePixels(image.view(), whole.view()));
}

TEST(Jpeg, RandomDamageNeverCrashes) {
  TypedImage source = SmoothImage(48, 32);
  const std::vector<uint8_t> bytes = test::EncodedJpeg(source.view());
  // The seed fixes the damage, so a failing round can be repeated exactly.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::vector<uint8_t> damaged = bytes;
    const std::vector<uint8_t> noise = test::RandomBytes(8, seed);
    // Eight noise bytes make four changes. The product of a pair picks the place and its second
    // byte is the new value: 10 and 20 in a file of 1000 bytes give 2 + 200 % 998 = 202, which is
    // set to 20. Adding 2 spares the start-of-image marker, so the damage gets past the first
    // check.
    for (size_t i = 0; i + 1 < noise.size(); i += 2) damaged[2 + noise[i] * noise[i + 1] % (damaged.size() - 2)] = noise[i + 1];
    TypedImage image;
    // Damaged files may still load, with any picture in them. What must hold then is that the
    // strides fit the size reported.
    if (Load(damaged, image)) {
      EXPECT_EQ(image.width * image.height * 3, uint64_t(image.planeStride));
    }
    std::vector<uint8_t> rows(48 * 32 * 3);
    // The result is ignored because either outcome is allowed. The buffer keeps its original size,
    // so a frame that damage made larger must not be written past its end.
    JpegDecode(rows.data(), rows.size(), damaged.data(), damaged.size());
  }
}

TEST(Jpeg, JpegDecodeChecksTheBufferIn64Bits) {
  TypedImage source = SmoothImage(30, 20);
  const std::vector<uint8_t> bytes = test::EncodedJpeg(source.view());
  TypedImage loaded;
  ASSERT_TRUE(Load(bytes, loaded));
  std::vector<uint8_t> rows(30 * 20 * 3);
  ASSERT_TRUE(JpegDecode(rows.data(), rows.size(), bytes.data(), bytes.size()));
  EXPECT_EQ(std::memcmp(rows.data(), loaded.data, rows.size()), 0);
  // One byte short is already too small; the decoder must refuse instead of writing part of the
  // picture.
  EXPECT_FALSE(JpegDecode(rows.data(), rows.size() - 1, bytes.data(), bytes.size()));
  // 65500 x 21862 x 3 wraps to 916704 in 32 bits, well below the buffer offered.
  std::vector<uint8_t> buffer(1 << 20, 0xA5);
  const std::vector<uint8_t> wraps = WithFrameSize(bytes, 65500, 21862);
  EXPECT_FALSE(JpegDecode(buffer.data(), buffer.size(), wraps.data(), wraps.size()));
  // The fill byte is looked for at both ends, since the refusal has to come before rows are
  // written.
  EXPECT_EQ(buffer[0], 0xA5);
  EXPECT_EQ(buffer.back(), 0xA5);
  // The length claims 2^32 bytes while the vector holds far fewer, so the call must refuse on the
  // number alone. Cut to 32 bits it would read as 0.
  EXPECT_FALSE(JpegDecode(rows.data(), rows.size(), bytes.data(), size_t(0x100000000)));
  EXPECT_FALSE(JpegDecode(nullptr, rows.size(), bytes.data(), bytes.size()));
}

// Each call keeps its own libjpeg state, so threads on different streams do not meet.
TEST(Jpeg, ThreadsWorkIndependently) {
  TypedImage images[4] = {SmoothImage(64, 48), SmoothImage(48, 64), test::PatternImage(RGB24, 40, 40),
                          SmoothImage(1, 100)};
  std::vector<uint8_t> expected[4];
  // The expected files are made on one thread before the others start, as a reference free of
  // interference.
  for (int i = 0; i < 4; ++i) expected[i] = test::EncodedJpeg(images[i].view());
  bool same[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop changes it while threads run. Each thread
    // writes only its own element of `same`, so no lock is needed.
    threads.emplace_back([&, i] {
      same[i] = true;
      for (int round = 0; round < 20; ++round) {
        const std::vector<uint8_t> bytes = test::EncodedJpeg(images[i].view());
        TypedImage decoded;
        // Once a round fails the flag stays false, and the short circuit skips the load in later
        // rounds.
        same[i] = same[i] && bytes == expected[i] && Load(bytes, decoded) && decoded.width == images[i].width;
      }
    });
  }
  // The flags may be read only after all threads have been joined.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same[i]) << i;
}

TEST(Jpeg, WarningsStayOffStandardError) {
  TypedImage source = SmoothImage(32, 16);
  std::vector<uint8_t> bytes = test::EncodedJpeg(source.view());
  // Bytes between the scan and the end of image are "extraneous data" to libjpeg.
  bytes.insert(bytes.end() - 2, {0x12, 0x34, 0x56});
  // The logger is shared by the whole process, so its flag is remembered here and put back before
  // the checks run.
  const bool verbose = logger().verbose();
  logger().setVerbose(true);
  // Marks where the log ends now, so that only text added by this load is searched.
  const size_t before = test::LogText().size();
  testing::internal::CaptureStderr();
  TypedImage image;
  // Kept in a variable and checked later, when the capture has ended and the flag is restored.
  const bool loaded = Load(bytes, image);
  const std::string errors = testing::internal::GetCapturedStderr();
  logger().setVerbose(verbose);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(errors, "");
  // The warning has to turn up in the log, which shows that it was redirected and not merely
  // silenced. The load still succeeds, as stray bytes after the scan cost no picture data.
  EXPECT_NE(test::LogText().substr(before).find("JPEG: Corrupt JPEG data"), std::string::npos);
}

}  // namespace
}  // namespace zvk
