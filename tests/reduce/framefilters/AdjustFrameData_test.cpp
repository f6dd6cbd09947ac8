// Raw-frame normalisation: the crop, shift and mask of 16-bit frames, the field weave of
// RGB and YUY2 frames, the flips, and the refusals of frames and images too short.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "zvk/PixelType.h"
#include "zvk/reduce/AdjustFrameData.h"
#include "zvk/reduce/YUVToRGB.h"

namespace zvk::reduce {
namespace {

// Drives AdjustFrameData over small hand-built frames and compares the whole output image with
// expected bytes. Grey frames start as 16-bit samples, are packed into bytes low byte first, pass
// through one wrapper that also checks the call succeeded, and are unpacked again for comparison.
// RGB and YUY2 frames call the function directly, with YUVToRGB supplying the expected colours, so
// those tests check which row or pixel goes where and not the colour arithmetic. Destinations are
// mostly prefilled with 0xEE, so bytes the function leaves alone can be told from bytes it wrote.
std::vector<uint8_t> Gray(const std::vector<uint16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    bytes[2 * i] = uint8_t(samples[i]);
    bytes[2 * i + 1] = uint8_t(samples[i] >> 8);
  }
  return bytes;
}

// Copies in the host's byte order, so the round trip with the low-byte-first packing holds on a
// little-endian machine. An odd trailing byte would be dropped by the division.
std::vector<uint16_t> Samples(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// The destination is exactly w * h * 2 bytes, the least a grey image needs. Weaving is switched
// off here; only the crop, shift, mask and flips vary.
std::vector<uint16_t> AdjustGray(const std::vector<uint16_t>& frame, int w, int h, SRect margins, int shift,
                                 int mask, bool flipH = false, bool flipV = false) {
  std::vector<uint8_t> dst(size_t(w) * h * 2, 0xEE);
  EXPECT_TRUE(AdjustFrameData(dst, Gray(frame), w, h, pixelGrayscale, margins, shift, mask, false, flipH, flipV));
  return Samples(dst);
}

// A positive shift moves left and a negative one right, and the mask is applied after the shift:
// 0x1234 by 2 gives 0x48D0, and 0xFFFC by -2 gives 0x3FFF. Bits pushed above bit 15 are lost, so
// 0x8001 by 1 gives 0x0002. Shifts of 16 or more either way must give 0, even 31 and -40, which a
// plain C++ shift does not guarantee. Mask bits above 15 have no effect: 0x0F0F under 0x7FFF0FF0
// is 0x0F00.
TEST(AdjustFrameData, GrayShiftAndMask) {
  struct SCase {
    uint16_t in;
    int shift;
    int mask;
    uint16_t out;
  } cases[] = {
      {0xFFFC, -2, 0x3FFF, 0x3FFF}, {0x1234, 2, 0xFFFF, 0x48D0}, {0xC123, 0, 0x3FFF, 0x0123},
      {0x8001, 1, 0xFFFF, 0x0002},  {0xFFFF, 16, 0xFFFF, 0},     {0xFFFF, -16, 0xFFFF, 0},
      {0xFFFF, 31, 0xFFFF, 0},      {0xFFFF, -40, 0xFFFF, 0},    {0x0F0F, 0, 0x7FFF0FF0, 0x0F00},
      {0xFFFF, 0, 0, 0},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(AdjustGray({c.in}, 1, 1, {}, c.shift, c.mask), std::vector<uint16_t>{c.out}) << c.in << " " << c.shift;
}

TEST(AdjustFrameData, GrayCropsTheMarginsAndFlipsTheCroppedImage) {
  // Margins left 2, top 1, right 3: stored rows of 9 samples, image 4 x 2.
  std::vector<uint16_t> frame(9 * 3);
  // Each sample is 100 plus its index, so an expected value names its place: the first image
  // sample is row 1, column 2, index 9 + 2 = 11, hence 111. Flips that reached into the margins
  // would bring in values such as 110 or 115.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(100 + i);
  const SRect margins{2, 1, 3, 0};
  EXPECT_EQ(AdjustGray(frame, 4, 2, margins, 0, 0xFFFF),
            (std::vector<uint16_t>{111, 112, 113, 114, 120, 121, 122, 123}));
  EXPECT_EQ(AdjustGray(frame, 4, 2, margins, 0, 0xFFFF, true, false),
            (std::vector<uint16_t>{114, 113, 112, 111, 123, 122, 121, 120}));
  EXPECT_EQ(AdjustGray(frame, 4, 2, margins, 0, 0xFFFF, false, true),
            (std::vector<uint16_t>{120, 121, 122, 123, 111, 112, 113, 114}));
  EXPECT_EQ(AdjustGray(frame, 4, 2, margins, 0, 0xFFFF, true, true),
            (std::vector<uint16_t>{123, 122, 121, 120, 114, 113, 112, 111}));
}

TEST(AdjustFrameData, FieldsAreWovenForRgbAndYuy2OfEveryHeight) {
  struct SCase {
    SGuid type;
    int height;
    // Even image rows come from the first half of the stored rows, rounded up, and odd ones from
    // the rest. At height 5, image rows 0, 2, 4 take stored rows 0, 1, 2, and rows 1, 3 take
    // stored rows 3, 4.
    std::vector<int> storedRowOfImageRow;
  } cases[] = {
      {pixelRGB, 4, {0, 2, 1, 3}},
      {pixelRGB, 3, {0, 2, 1}},  // odd heights weave as YUY2 does
      {pixelRGB, 5, {0, 3, 1, 4, 2}},
      {pixelYUV, 3, {0, 2, 1}},
      {pixelYUV, 4, {0, 2, 1, 3}},
  };
  for (const SCase& c : cases) {
    const int w = 4;
    const bool rgb = c.type == pixelRGB;
    const size_t storedRow = size_t(w) * (rgb ? 3 : 2), imageRow = size_t(w) * 3;
    std::vector<uint8_t> frame(storedRow * c.height);
    // Stepping by 7 gives no repeat within 256 bytes, and the largest frame here has 60, so no two
    // rows look alike.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(30 + 7 * i);
    std::vector<uint8_t> image(imageRow * c.height, 0), expected(image.size(), 0);
    for (int i = 0; i < c.height; ++i) {
      const uint8_t* from = frame.data() + storedRow * c.storedRowOfImageRow[i];
      if (rgb) {
        std::memcpy(expected.data() + imageRow * i, from, imageRow);
      } else {
        YUVToRGB(expected.data() + imageRow * i, from, w, false);
      }
    }
    ASSERT_TRUE(AdjustFrameData(image, frame, w, c.height, c.type, {}, 0, 0xFFFF, true, false, false));
    EXPECT_EQ(image, expected) << (rgb ? "RGB" : "YUY2") << " height " << c.height;
  }
}

TEST(AdjustFrameData, Yuy2OddWidthsAndRgbFlips) {
  // Progressive odd width: one run of pairs across rows; interlaced: the last column is left.
  const int w = 3, h = 2;
  std::vector<uint8_t> frame(size_t(w) * h * 2);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(40 + 17 * i);
  std::vector<uint8_t> run(size_t(w) * h * 3, 0xEE), expected(run.size(), 0xEE);
  // All six pixels convert as three pairs, so the second pair holds the last pixel of row 0 and
  // the first of row 1. Converting row by row would split that pair.
  YUVToRGB(expected.data(), frame.data(), w * h, false);
  ASSERT_TRUE(AdjustFrameData(run, frame, w, h, pixelYUV, {}, 0, 0, false, false, false));
  EXPECT_EQ(run, expected);
  std::vector<uint8_t> woven(run.size(), 0xEE);
  // Woven rows are converted one at a time, and a row of three pixels holds only one whole pair,
  // so the third pixel keeps its 0xEE.
  ASSERT_TRUE(AdjustFrameData(woven, frame, w, h, pixelYUV, {}, 0, 0, true, false, false));
  EXPECT_EQ(woven[8], 0xEE);   // row 0, column 2
  EXPECT_EQ(woven[17], 0xEE);  // row 1, column 2

  // RGB 2 x 2, both flips: a 180-degree turn, pixels kept whole.
  const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<uint8_t> turned(12);
  // The mask is 0 here, which would blank a grey frame, yet the RGB pixels must come through
  // unchanged.
  ASSERT_TRUE(AdjustFrameData(turned, rgb, 2, 2, pixelRGB, {}, 0, 0, false, true, true));
  EXPECT_EQ(turned, (std::vector<uint8_t>{10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

// The grey cases need (1 + 2) rows of 9 samples, 54 bytes, and an image of 16 bytes; each case
// breaks one condition. The huge margins are there because adding the image size to 0x7FFFFFFF
// does not fit in a 32-bit int, so a wrapped sum must not pass the length check.
TEST(AdjustFrameData, RefusesShortFramesShortImagesAndNegativeMargins) {
  const std::vector<uint8_t> frame(9 * 3 * 2, 1);
  std::vector<uint8_t> image(4 * 2 * 2, 0xEE);
  struct SCase {
    const char* what;
    size_t frameBytes;
    size_t imageBytes;
    SRect margins;
    SGuid type;
  } cases[] = {
      {"frame one byte short", (1 + 2) * 9 * 2 - 1, 16, {2, 1, 3, 0}, pixelGrayscale},
      {"image one byte short", 54, 15, {2, 1, 3, 0}, pixelGrayscale},
      {"negative left margin", 54, 16, {-2, 1, 3, 0}, pixelGrayscale},
      {"negative top margin", 54, 16, {0, -1, 0, 0}, pixelGrayscale},
      {"hostile top margin", 54, 16, {0, 0x7FFFFFFF, 0, 0}, pixelGrayscale},
      {"hostile right margin", 54, 16, {0, 0, 0x7FFFFFFF, 0}, pixelGrayscale},
      {"every margin hostile", 54, 16, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0}, pixelGrayscale},
      {"RGB frame short", 4 * 2 * 3 - 1, 24, {}, pixelRGB},
      {"YUY2 frame short", 4 * 2 * 2 - 1, 24, {}, pixelYUV},
      {"no such base type", 54, 16, {}, pixelUInt8},
  };
  for (const SCase& c : cases) {
    // The buffer has at least 24 bytes while the span covers only imageBytes, so a write past a
    // short image lands in memory that the comparison with the earlier copy also covers.
    std::vector<uint8_t> dst(std::max<size_t>(c.imageBytes, 24), 0xEE);
    const std::vector<uint8_t> before = dst;
    EXPECT_FALSE(AdjustFrameData(std::span<uint8_t>(dst.data(), c.imageBytes),
                                 std::span<const uint8_t>(frame.data(), std::min(c.frameBytes, frame.size())), 4, 2,
                                 c.type, c.margins, 0, 0xFFFF, false, false, false))
        << c.what;
    EXPECT_EQ(dst, before) << c.what;
  }
  // The bottom margin is never read, so it need not be stored.
  EXPECT_TRUE(AdjustFrameData(image, std::span<const uint8_t>(frame.data(), 54), 4, 2, pixelGrayscale, {2, 1, 3, 9},
                              0, 0xFFFF, false, false, false));
  // A width of 0 needs no bytes, so an empty frame is accepted whatever the height.
  EXPECT_TRUE(AdjustFrameData(image, {}, 0, 5, pixelGrayscale, {}, 0, 0xFFFF, false, false, false));
}

}  // namespace
}  // namespace zvk::reduce
