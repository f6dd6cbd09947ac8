#include "zvk/imaging/APERenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zvk::ir {
namespace {

struct SAPE {
  CAPERenderer r;
  std::vector<float> values;
  std::vector<uint8_t> valueIndexes;
  double scale[257];
  SAPE() { r.Init(); }
  template <typename T>
  std::vector<uint8_t> Run(std::vector<T> px, EDataType type, uint32_t w, bool useRange, double lo, double hi) {
    std::vector<uint8_t> out(px.size(), 77);
    r.BuildPaletteIndexes(out.data(), {px.data(), type}, w, w ? uint32_t(px.size() / w) : 0, values, valueIndexes,
                          useRange, lo, hi, scale);
    return out;
  }
};

template <typename T>
std::vector<T> Gradient(uint32_t w, uint32_t h, double start, double step) {
  std::vector<T> px(size_t(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<T>(start + step * double((i * 7919) % px.size()));
  return px;
}

TEST(APERenderer, DegenerateFramesGiveIndexZero) {
  SAPE ape;
  EXPECT_EQ(ape.Run(std::vector<uint16_t>(64 * 64, 500), UInt16, 64, true, 0, 1000), std::vector<uint8_t>(64 * 64, 0));
  EXPECT_EQ(ape.Run(std::vector<uint16_t>(64 * 64, 65535), UInt16, 64, true, 0, 70000),
            std::vector<uint8_t>(64 * 64, 0));
  EXPECT_EQ(ape.Run(std::vector<float>(32 * 32, 7.0f), Flt32, 32, true, 7, 7), std::vector<uint8_t>(32 * 32, 0));
  ape.r.setUseLog(true);
  EXPECT_EQ(ape.Run(Gradient<float>(32, 32, 1, 0.5), Flt32, 32, true, 0, 600), std::vector<uint8_t>(32 * 32, 0));
  ape.r.setUseLog(false);
  ape.r.setP(0);
  EXPECT_EQ(ape.Run(Gradient<uint16_t>(64, 64, 100, 1), UInt16, 64, true, 0, 5000), std::vector<uint8_t>(64 * 64, 0));
}

TEST(APERenderer, OutsideTheLimits) {
  SAPE ape;
  auto px = Gradient<uint16_t>(64, 64, 100, 0.06);  // 100..345
  px[10 * 64 + 10] = 2000;
  px[40 * 64 + 40] = 50;
  const auto out = ape.Run(px, UInt16, 64, true, 100, 400);
  EXPECT_EQ(out[10 * 64 + 10], 255);
  EXPECT_EQ(out[40 * 64 + 40], 0);
  // Negative pixels and a negative lower limit take bin 0, the coldest, not the hottest.
  auto signedPx = Gradient<int16_t>(64, 64, -20, 0.1);
  const auto s = ape.Run(signedPx, Int16, 64, true, -100, 400);
  for (size_t i = 0; i < signedPx.size(); ++i)
    if (signedPx[i] < 0) {
      ASSERT_EQ(s[i], 0) << i;
    }
}

TEST(APERenderer, FramesSmallerThanTheTileGrid) {
  SAPE ape;
  for (uint32_t w : {1u, 3u, 7u, 9u})
    for (uint32_t h : {1u, 5u, 8u}) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h);
      auto px = Gradient<uint16_t>(w, h, 10, 3);
      const auto out = ape.Run(px, UInt16, w, true, 0, 1000);
      // Tiles of one pixel: each pixel is the lowest of its tile and maps to 0.
      if (w < 8 && h < 8) {
        EXPECT_EQ(out, std::vector<uint8_t>(px.size(), 0));
      }
      auto f = Gradient<double>(w, h, -3, 0.25);
      ape.Run(f, Flt64, w, false, 0, 0);
    }
}

TEST(APERenderer, TileGeometryOfA100By100Frame) {
  // Only tile (0, 7) holds hot pixels: the corner pixel (99, 0) takes that tile's table
  // alone, where its value is the top of the tile; the pixel (0, 0) sees tile (0, 0).
  std::vector<uint16_t> px(100 * 100);
  for (uint32_t y = 0; y < 100; ++y)
    for (uint32_t x = 0; x < 100; ++x) px[y * 100 + x] = uint16_t(1000 + (x * 3 + y * 5) % 50);
  px[0 * 100 + 99] = 900;  // lowest value of tile (0, 7), covering columns 84..99
  SAPE ape;
  const auto out = ape.Run(px, UInt16, 100, true, 0, 5000);
  EXPECT_EQ(out[99], 0);
  px[99] = 1100;  // now the highest of its tile: all of the tile's weight but its own lies below
  EXPECT_EQ(ape.Run(px, UInt16, 100, true, 0, 5000)[99], 251);
}

TEST(APERenderer, FloatBinsAndScaleValues) {
  SAPE ape;
  // F = 65534 / 100 rounded to float; 50 lands in bin 32767, 100 in 65534: seen through
  // the value indexes' linear placement and the scale values.
  ape.values = {0, 50, 100, -1, 1000};
  ape.Run(Gradient<float>(16, 16, 0, 0.4), Flt32, 16, true, 0, 100);
  EXPECT_EQ(ape.valueIndexes, (std::vector<uint8_t>{0, 128, 255, 0, 255}));
  ape.values.assign(1024, 1.0f);
  ape.Run(Gradient<uint16_t>(16, 16, 10, 1), UInt16, 16, true, 10.5, 266.5);
  EXPECT_EQ(ape.valueIndexes.size(), 1024u);
  for (int i = 0; i <= 256; ++i) ASSERT_EQ(ape.scale[i], 10 + i) << i;
  // ResetScale after SetScale: the factor from the range is used again.
  auto f = Gradient<float>(16, 16, 0, 0.4);
  const auto plain = ape.Run(f, Flt32, 16, true, 0, 100);
  ape.r.SetScale(1000);
  const auto fixed = ape.Run(f, Flt32, 16, true, 0, 100);
  ape.r.ResetScale();
  EXPECT_EQ(ape.Run(f, Flt32, 16, true, 0, 100), plain);
  EXPECT_EQ(fixed.size(), plain.size());
}

TEST(APERenderer, UnsupportedTypesLeaveOutputs) {
  SAPE ape;
  std::vector<uint64_t> px(64, 3);
  std::vector<uint8_t> out(64, 77);
  ape.valueIndexes = {5};
  ape.values = {1, 2};
  ape.scale[0] = -1;
  ape.r.BuildPaletteIndexes(out.data(), {px.data(), UInt64}, 8, 8, ape.values, ape.valueIndexes, true, 0, 9, ape.scale);
  EXPECT_EQ(out, std::vector<uint8_t>(64, 77));
  EXPECT_EQ(ape.valueIndexes, std::vector<uint8_t>{5});
  EXPECT_EQ(ape.scale[0], -1);
}

}  // namespace
}  // namespace zvk::ir
