#include "zvk/imaging/LDXRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "zvk/imaging/PERenderer.h"
#include "ScaleDefinition.h"
#include "zvk/imaging/TwoStepBilateral.h"

namespace zvk::ir {
namespace {

// A 24 x 20 scene: a slope with a warm block and a little texture, so that base and
// detail both matter.
template <typename T>
std::vector<T> Scene(int W, int H, double offset) {
  std::vector<T> px(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double v = offset + 20 * x + 5 * y + ((x * 7 + y * 3) % 5) * 3;
      if (x > 12 && y > 8) v += 400;
      px[size_t(y) * W + x] = static_cast<T>(v);
    }
  return px;
}

struct SRun {
  std::vector<uint8_t> out;
  std::vector<uint8_t> binColours;
  double scale[257];
};

template <typename R, typename T, typename... Unit>
SRun Render(R& r, std::vector<T>& px, EDataType type, int W, int H, double lo, double hi, bool withScale,
            Unit... unit) {
  SRun run;
  run.out.assign(px.size(), 0);
  std::vector<float> bins = {float(lo), float(hi)};
  r.BuildPaletteIndexes(run.out.data(), {px.data(), type}, W, H, bins, run.binColours, true, lo, hi,
                        withScale ? run.scale : nullptr, unit...);
  return run;
}

TEST(LDXRenderer, SharpnessZeroIsTheEqualisedBase) {
  const int W = 24, H = 20;
  auto px = Scene<uint16_t>(W, H, 1000);
  CLDXRenderer ldx;
  ldx.Init();
  ldx.setS(0);
  const SRun got = Render(ldx, px, UInt16, W, H, 1000, 2000, true, COUNTS);
  std::vector<uint16_t> base(px.size());
  TwoStepBilateral<uint16_t>(base.data(), px.data(), W, H, 1000, 3);
  CPERenderer pe;
  pe.Init();
  const SRun want = Render(pe, base, UInt16, W, H, 1000, 2000, false);
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.binColours, want.binColours);
}

TEST(LDXRenderer, DetailAddsGainTimesTheDifferenceClamped) {
  const int W = 24, H = 20;
  for (uint8_t s : {1, 5, 7}) {
    SCOPED_TRACE(int(s));
    auto px = Scene<float>(W, H, 20);
    CLDXRenderer ldx;
    ldx.Init();
    ldx.setS(s);
    const SRun got = Render(ldx, px, Flt32, W, H, 20, 1000, true, COUNTS);
    ldx.setS(0);
    const SRun base = Render(ldx, px, Flt32, W, H, 20, 1000, true, COUNTS);
    std::vector<float> smooth(px.size());
    TwoStepBilateral<float>(smooth.data(), px.data(), W, H, float((1000.0f - 20.0f) / 5.0f), 3);
    const double span = (got.scale[250] + got.scale[251]) * 0.5 - (got.scale[5] + got.scale[6]) * 0.5;
    ASSERT_GT(span, 0);
    const double gain = 245.0 / span * s;
    for (size_t i = 0; i < px.size(); ++i) {
      const double v = base.out[i] + std::trunc(double(px[i] - smooth[i]) * gain);
      ASSERT_EQ(got.out[i], uint8_t(std::clamp(v, 0.0, 255.0))) << i;
    }
    // Without a scale array the gain is the same.
    ldx.setS(s);
    const SRun noScale = Render(ldx, px, Flt32, W, H, 20, 1000, false, COUNTS);
    EXPECT_EQ(noScale.out, got.out);
  }
}

// Frames counted in several chunks, on one renderer in turn: at sharpness 0 the colours
// are PE's of the base and the scale holds the largest source value of each base colour,
// bit for bit; a sharpness adds the detail with the gain of that scale.
TEST(LDXRenderer, ChunkedFramesTakeTheScaleFromTheBaseColours) {
  const uint32_t W = testing::kChunkedW, H = testing::kChunkedH;
  auto check = [&]<typename T>(T, EDataType type, double lo, double hi) {
    constexpr bool kRescaled = !std::is_integral_v<T> || sizeof(T) == 8;
    CLDXRenderer ldx;
    ldx.Init();
    // The default plateau, and one beyond the frame, under which a band of equal values
    // takes a colour of its own.
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(seed);
      ldx.setP(seed == 1 ? 2 : 1u << 30);
      std::vector<T> px = testing::ChunkedFrame<T>(lo, hi, seed);
      ldx.setS(0);
      const SRun flat = Render(ldx, px, type, W, H, lo, hi, true, COUNTS);
      // A scale without span draws everything in colour 0.
      const double span = (flat.scale[250] + flat.scale[251]) * 0.5 - (flat.scale[5] + flat.scale[6]) * 0.5;
      if (span == 0 || std::isnan(span)) {
        EXPECT_EQ(flat.out, std::vector<uint8_t>(px.size(), 0));
        continue;
      }
      testing::ExpectSameBits(flat.scale, testing::ScaleOf(flat.out, px, lo, hi, kRescaled));
      double range = 1000;
      if constexpr (kRescaled) range = double(T((T(hi) - T(lo)) / T(5)));
      std::vector<T> base(px.size());
      TwoStepBilateral<T>(base.data(), px.data(), W, H, range, 3);
      CPERenderer pe;
      pe.Init();
      pe.setP(seed == 1 ? 2 : 1u << 30);
      EXPECT_EQ(flat.out, Render(pe, base, type, W, H, lo, hi, false).out);
      ldx.setS(5);
      const SRun sharp = Render(ldx, px, type, W, H, lo, hi, true, COUNTS);
      testing::ExpectSameBits(sharp.scale, std::vector<double>(flat.scale, flat.scale + 257));
      // Out-of-range rows make the span anything, negative included.
      const double gain = 245.0 / span * 5;
      for (size_t i = 0; i < px.size(); ++i) {
        double d;
        if constexpr (std::is_same_v<T, float>) d = double(px[i] - base[i]);
        else if constexpr (std::is_floating_point_v<T>) d = px[i] - base[i];
        else d = double(int64_t(px[i]) - int64_t(base[i]));
        const double v = flat.out[i] + std::trunc(d * gain);
        const uint8_t want = v == v ? uint8_t(std::clamp(v, 0.0, 255.0)) : flat.out[i];
        ASSERT_EQ(sharp.out[i], want) << i;
      }
    }
  };
  check(uint16_t{}, UInt16, 6000, 9000);
  check(int32_t{}, Int32, -100, 100);
  check(float{}, Flt32, 20, 30);
  check(float{}, Flt32, -100, 100);
  check(double{}, Flt64, -100, 100);
}

TEST(LDXRenderer, FlatAndSmallFrames) {
  CLDXRenderer ldx;
  ldx.Init();
  std::vector<uint16_t> flat(10 * 10, 700);
  EXPECT_EQ(Render(ldx, flat, UInt16, 10, 10, 700, 700, true, COUNTS).out, std::vector<uint8_t>(100, 0));
  std::vector<double> flatD(10 * 10, 3.25);
  EXPECT_EQ(Render(ldx, flatD, Flt64, 10, 10, 3.25, 3.25, true, COUNTS).out, std::vector<uint8_t>(100, 0));
  // Narrower than the window: the base is the source, no detail, so the result is PE.
  auto px = Scene<int16_t>(6, 30, -50);
  CPERenderer pe;
  pe.Init();
  EXPECT_EQ(Render(ldx, px, Int16, 6, 30, 0, 800, true, COUNTS).out, Render(pe, px, Int16, 6, 30, 0, 800, true).out);
}

TEST(LDXRenderer, EveryElementTypeStaysInsideThePalette) {
  std::mt19937 rng(3);
  auto check = [&]<typename T>(T, EDataType type) {
    std::vector<T> px(32 * 16);
    std::uniform_int_distribution<int> value(std::is_signed_v<T> ? -120 : 0, 120);
    for (T& v : px) v = static_cast<T>(value(rng));
    CLDXRenderer ldx;
    ldx.Init();
    ldx.setS(7);
    const SRun run = Render(ldx, px, type, 32, 16, -200, 200, true, COUNTS);
    // Pixels at or below the (saturated) lower level have base colour 0; strong gain on
    // noise must reach both ends without wrapping.
    int low = 0, high = 0;
    for (uint8_t c : run.out) low += c == 0, high += c == 255;
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
  };
  check(int8_t{}, Int8);
  check(uint8_t{}, UInt8);
  check(int16_t{}, Int16);
  check(uint16_t{}, UInt16);
  check(int32_t{}, Int32);
  check(uint32_t{}, UInt32);
  check(int64_t{}, Int64);
  check(float{}, Flt32);
  check(double{}, Flt64);
}

TEST(LDXRenderer, SettersAndUnsupportedTypes) {
  CLDXRenderer ldx;
  ldx.Init();
  EXPECT_EQ(ldx.getS(), 5);
  EXPECT_EQ(ldx.setS(8), 8);
  EXPECT_EQ(ldx.getS(), 5);
  ldx.setS(0);
  EXPECT_EQ(ldx.getS(), 0);
  ldx.setS(7);
  EXPECT_EQ(ldx.getS(), 7);
  std::vector<uint64_t> px(64, 5);
  std::vector<uint8_t> out(64, 77), binColours = {4};
  std::vector<float> bins = {1, 2, 3};
  double scale[257] = {-1};
  ldx.BuildPaletteIndexes(out.data(), {px.data(), UInt64}, 8, 8, bins, binColours, true, 0, 9, scale, COUNTS);
  EXPECT_EQ(out, std::vector<uint8_t>(64, 77));
  EXPECT_EQ(binColours, std::vector<uint8_t>{4});
  EXPECT_EQ(scale[0], -1);
}

}  // namespace
}  // namespace zvk::ir
