// The packed YUV to RGB conversion: the worked examples, saturation, counts and the
// reversed order, and the UYVY order against the YUY2 one.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "zvk/reduce/YUVToRGB.h"

namespace {

using Rgb = std::array<int, 3>;

// Checks the packed YUV conversions against fixed colours, odd and negative pixel counts, and a
// pair-by-pair reference. Two pixels share one chroma sample pair, so the smallest input is 4
// bytes giving 6 bytes of RGB. This helper feeds one luma value to both pixels and expects them to
// come out equal, while the later tests build what they expect from YuvPairToRgb.
Rgb ConvertOne(int y, int u, int v) {
  const uint8_t src[4] = {static_cast<uint8_t>(y), static_cast<uint8_t>(u), static_cast<uint8_t>(y),
                          static_cast<uint8_t>(v)};
  uint8_t dst[6] = {};
  zvk::YUVToRGB(dst, src, 2, false);
  EXPECT_EQ(dst[0], dst[3]);
  return {dst[0], dst[1], dst[2]};
}

// With chroma at 128 the channels are equal and luma 16 to 235 spans 0 to 255: (126 - 16) * 255 /
// 219 = 128.08 gives 128. Results outside the byte range are clamped, but luma is not clamped
// beforehand. For all zeros the usual BT.601 weights give green about 154 - 19 = 135, where a luma
// term held at 0 would give 154.
TEST(YUVToRGB, WorkedExamplesAndSaturation) {
  struct SCase {
    int y, u, v;
    Rgb rgb;
  } cases[] = {
      {16, 128, 128, {0, 0, 0}},       {235, 128, 128, {255, 255, 255}}, {126, 128, 128, {128, 128, 128}},
      {128, 128, 128, {130, 130, 130}}, {81, 90, 240, {255, 0, 0}},       {145, 54, 34, {0, 255, 1}},
      {41, 240, 110, {0, 0, 255}},      {255, 128, 255, {255, 175, 255}}, {0, 0, 0, {0, 135, 0}},
  };
  for (const SCase& c : cases) EXPECT_EQ(ConvertOne(c.y, c.u, c.v), c.rgb) << c.y << " " << c.u << " " << c.v;
}

TEST(YUVToRGB, CountsAndReversedOrder) {
  const std::vector<uint8_t> src = {20, 100, 60, 200, 120, 30, 180, 140, 77, 1, 2, 3};
  // Counts are rounded down to whole pairs, so a single pixel writes nothing, just like zero or a
  // negative count.
  for (int32_t pixels : {-4, 0, 1}) {
    std::vector<uint8_t> dst(18, 0xAB);
    zvk::YUVToRGB(dst.data(), src.data(), pixels, false);
    EXPECT_EQ(dst, std::vector<uint8_t>(18, 0xAB)) << pixels;
  }
  std::vector<uint8_t> five(18, 0xAB);
  zvk::YUVToRGB(five.data(), src.data(), 5, false);
  EXPECT_NE(std::vector<uint8_t>(five.begin(), five.begin() + 12), std::vector<uint8_t>(12, 0xAB));
  EXPECT_EQ(std::vector<uint8_t>(five.begin() + 12, five.end()), std::vector<uint8_t>(6, 0xAB));  // the fifth pixel is left

  uint8_t pair0[6], pair1[6];
  zvk::YuvPairToRgb(20, 100, 60, 200, pair0);
  zvk::YuvPairToRgb(120, 30, 180, 140, pair1);
  // Reversal works on pixels, not bytes: the red, green and blue order within a pixel stays.
  std::vector<uint8_t> reversed(12);
  zvk::YUVToRGB(reversed.data(), src.data(), 4, true);
  // Pixels Y3, Y2, Y1, Y0, each with the chroma of its own pair.
  const std::vector<uint8_t> expected = {pair1[3], pair1[4], pair1[5], pair1[0], pair1[1], pair1[2],
                                         pair0[3], pair0[4], pair0[5], pair0[0], pair0[1], pair0[2]};
  EXPECT_EQ(reversed, expected);
}

TEST(YUVToRGB, UyvyGivesTheBytesOfTheSameSamplesInYuy2) {
  // Large enough to spread over several tasks.
  const int32_t pixels = 1 << 16;
  std::vector<uint8_t> yuy2(size_t(pixels) * 2), uyvy(yuy2.size());
  for (size_t k = 0; k < yuy2.size() / 4; ++k) {
    // The bytes wrap at 256 and change at different rates, so mixed-up samples or a wrong offset
    // would alter the result.
    const uint8_t y0 = uint8_t(k * 7), u = uint8_t(k * 13 + 5), y1 = uint8_t(k * 3 + 1), v = uint8_t(k >> 3);
    const uint8_t a[4] = {y0, u, y1, v}, b[4] = {u, y0, v, y1};
    std::copy(a, a + 4, yuy2.begin() + 4 * k);
    std::copy(b, b + 4, uyvy.begin() + 4 * k);
  }
  std::vector<uint8_t> fromYuy2(size_t(pixels) * 3), fromUyvy(fromYuy2.size()), reference(fromYuy2.size());
  zvk::YUVToRGB(fromYuy2.data(), yuy2.data(), pixels, false);
  zvk::UYVYToRGB(fromUyvy.data(), uyvy.data(), pixels);
  // The reference is made serially, group k going from byte 4 * k to byte 6 * k, so a piece
  // converted to the wrong place shows up as a difference.
  for (size_t k = 0; k < yuy2.size() / 4; ++k)
    zvk::YuvPairToRgb(yuy2[4 * k], yuy2[4 * k + 1], yuy2[4 * k + 2], yuy2[4 * k + 3], &reference[6 * k]);
  EXPECT_EQ(fromYuy2, reference);
  EXPECT_EQ(fromUyvy, reference);
}

}  // namespace
