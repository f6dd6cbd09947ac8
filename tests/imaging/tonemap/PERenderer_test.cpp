#include "zvk/imaging/PERenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ScaleDefinition.h"

namespace zvk::ir {
namespace {

using testing::ScaleOf;

template <typename T>
STypedData Typed(std::vector<T>& v, EDataType type) {
  return {v.data(), type};
}

struct SPE {
  CPERenderer r;
  std::vector<float> bins;
  std::vector<uint8_t> binColours;
  double scale[257];
  SPE() { r.Init(); }
  template <typename T>
  std::vector<uint8_t> Run(std::vector<T> px, EDataType type, bool useRange, double lo, double hi,
                           uint32_t w = 0) {
    std::vector<uint8_t> out(px.size(), 77);
    const uint32_t width = w ? w : static_cast<uint32_t>(px.size());
    r.BuildPaletteIndexes(out.data(), Typed(px, type), width, width ? uint32_t(px.size() / width) : 0, bins,
                          binColours, useRange, lo, hi, scale);
    return out;
  }
};

TEST(PERenderer, WorkedExamplesOfThePlateauTable) {
  struct Case {
    const char* name;
    std::vector<double> pixels;
    EDataType type;
    double lo, hi;
    std::vector<uint8_t> colours;
  };
  const std::vector<Case> cases = {
      {"uint16 ranks", {100, 100, 200, 300}, UInt16, 100, 300, {0, 0, 128, 192}},
      {"int16 like uint16", {100, 100, 200, 300}, Int16, 100, 300, {0, 0, 128, 192}},
      {"uint32 like uint16", {100, 100, 200, 300}, UInt32, 100, 300, {0, 0, 128, 192}},
      {"above and below the range", {100, 100, 200, 300, 301, 50}, UInt16, 100, 300, {0, 0, 102, 153, 255, 0}},
      {"float levels 0 3276 6553 65534", {20.0, 20.5, 21.0, 30.0}, Flt32, 20, 30, {0, 64, 128, 192}},
      {"double levels", {20.0, 20.5, 21.0, 30.0}, Flt64, 20, 30, {0, 64, 128, 192}},
      {"int64 levels", {20, 21, 22, 30}, Int64, 20, 30, {0, 64, 128, 192}},
      {"flat frame", {500, 500, 500}, UInt16, 500, 500, {0, 0, 0}},
      {"all at the top level", {65535, 65535}, UInt16, 0, 65535, {0, 0}},
      // Negative values and a negative lower bound saturate to level 0 (the coldest
      // colour) instead of wrapping to the top of the 16-bit table.
      {"negative int16 pixels", {-5, -5, 10, 20}, Int16, -10, 20, {0, 0, 128, 192}},
      {"negative int32 pixels", {-70000, -5, 10, 20}, Int32, -100000, 20, {0, 0, 128, 192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPE pe;
    std::vector<uint8_t> out;
    auto run = [&]<typename T>(T) {
      std::vector<T> px;
      for (double v : c.pixels) px.push_back(static_cast<T>(v));
      out = pe.Run(px, c.type, true, c.lo, c.hi);
    };
    switch (c.type) {
      case Int16: run(int16_t{}); break;
      case UInt16: run(uint16_t{}); break;
      case UInt32: run(uint32_t{}); break;
      case Int32: run(int32_t{}); break;
      case Int64: run(int64_t{}); break;
      case Flt32: run(float{}); break;
      default: run(double{}); break;
    }
    EXPECT_EQ(out, c.colours);
  }
}

TEST(PERenderer, ScaleArrayHoldsTheLargestValueOfEachColour) {
  SPE pe;
  pe.Run(std::vector<uint16_t>{100, 100, 200, 300}, UInt16, true, 100, 300);
  for (int k = 0; k <= 256; ++k) {
    const double want = k <= 128 ? 100 : k <= 192 ? 200 : 300;
    EXPECT_EQ(pe.scale[k], want) << k;
  }
  pe.Run(std::vector<uint16_t>{500, 500}, UInt16, true, 500, 500);
  for (double e : pe.scale) EXPECT_EQ(e, 500);
  // Without the range flag the ends are the data extremes.
  pe.Run(std::vector<float>{3.5f, 7.25f, 9.0f}, Flt32, false, 0, 0);
  EXPECT_EQ(pe.scale[0], 3.5);
  EXPECT_EQ(pe.scale[256], 9.0);
}

TEST(PERenderer, ScaleArrayAgreesWithItsDefinition) {
  // Values below 0 and above the top level share the colours of level 0 and of the top.
  std::vector<int32_t> px = {-70000, -5, 10, 20, 20, 70000, 100000, 65535, 0, 300};
  SPE pe;
  const auto out = pe.Run(px, Int32, true, -100000, 200000);
  EXPECT_EQ(std::vector<double>(pe.scale, pe.scale + 257), ScaleOf(out, px, -100000, 200000));
  // The same colours with and without a scale array (two ways of building the table).
  std::vector<uint8_t> plain(px.size());
  pe.r.BuildPaletteIndexes(plain.data(), {px.data(), Int32}, uint32_t(px.size()), 1, pe.bins, pe.binColours, true,
                           -100000, 200000, nullptr);
  EXPECT_EQ(plain, out);
  std::vector<uint8_t> bytes = {0, 3, 3, 9, 200, 255, 7};
  const auto b = pe.Run(bytes, UInt8, false, 0, 0);
  EXPECT_EQ(std::vector<double>(pe.scale, pe.scale + 257), ScaleOf(b, bytes, 0, 255));
}

// Rescaled frames are counted in several chunks, each keeping the largest value of each
// level; the scale must be the one the colours drawn define, bit for bit, on a second
// frame as on the first, and the colours those drawn without a scale array.
TEST(PERenderer, ChunkedFramesGiveTheScaleOfTheColoursDrawn) {
  auto check = [&]<typename T>(T, EDataType type, double lo, double hi) {
    SPE pe;
    // The default plateau, and one beyond the frame, under which the band of zeros takes
    // a colour of its own, so that its largest value is a zero.
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(seed);
      pe.r.setP(seed == 1 ? 2 : 1u << 30);
      const std::vector<T> px = testing::ChunkedFrame<T>(lo, hi, seed);
      const auto out = pe.Run(px, type, true, lo, hi, testing::kChunkedW);
      testing::ExpectSameBits(pe.scale, ScaleOf(out, px, lo, hi, true));
      std::vector<T> copy = px;
      std::vector<uint8_t> plain(px.size());
      pe.r.BuildPaletteIndexes(plain.data(), {copy.data(), type}, testing::kChunkedW, testing::kChunkedH, pe.bins,
                               pe.binColours, true, lo, hi, nullptr);
      EXPECT_EQ(plain, out);
    }
  };
  for (const auto& range : {std::pair{20.0, 30.0}, std::pair{-100.0, 100.0}}) {
    SCOPED_TRACE(range.first);
    check(float{}, Flt32, range.first, range.second);
    check(double{}, Flt64, range.first, range.second);
    check(int64_t{}, Int64, range.first * 1000, range.second * 1000);
  }
}

TEST(PERenderer, PlateauZeroAndLargePlateau) {
  SPE pe;
  pe.r.setP(0);
  EXPECT_EQ(pe.Run(std::vector<uint16_t>{1, 2, 3, 4}, UInt16, true, 0, 10), (std::vector<uint8_t>(4, 0)));
  // A plateau at least as large as the frame is plain histogram equalisation.
  pe.r.setP(100);
  EXPECT_EQ(pe.Run(std::vector<uint16_t>{1, 1, 1, 2}, UInt16, true, 0, 10), (std::vector<uint8_t>{0, 0, 0, 192}));
}

TEST(PERenderer, LogWithLowerEndAtOrBelowZeroGivesColourZero) {
  SPE pe;
  pe.r.setUseLog(true);
  EXPECT_EQ(pe.Run(std::vector<float>{1, 2, 3, 50}, Flt32, true, 0, 100), (std::vector<uint8_t>(4, 0)));
  EXPECT_EQ(pe.Run(std::vector<double>{1, 2, 3, 50}, Flt64, true, -1, 100), (std::vector<uint8_t>(4, 0)));
  // Integer frames ignore the log flag and the fixed factor.
  pe.r.SetScale(1000);
  EXPECT_EQ(pe.Run(std::vector<uint16_t>{100, 100, 200, 300}, UInt16, true, 100, 300),
            (std::vector<uint8_t>{0, 0, 128, 192}));
}

TEST(PERenderer, FixedFactorBeyondTheTableSaturates) {
  SPE pe;
  pe.r.SetScale(1e6f);  // (hi - lo) x factor far beyond 65535 levels
  const auto out = pe.Run(std::vector<float>{0, 1, 2, 3}, Flt32, true, 0, 3);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 255, 255, 255}));
}

TEST(PERenderer, SmallTablesKeepBoundsInside) {
  CPERenderer r;
  r.SetADBits(9);  // 512 levels
  r.Init();
  std::vector<uint16_t> px = {10, 600, 1000, 20};
  std::vector<uint8_t> out(4);
  std::vector<float> bins = {-50, 5000, 10};
  std::vector<uint8_t> binColours;
  r.BuildPaletteIndexes(out.data(), {px.data(), UInt16}, 4, 1, bins, binColours, true, 5000, 9000, nullptr);
  // Every bound lies above the table: all pixels count at the top level.
  EXPECT_EQ(out, (std::vector<uint8_t>(4, 0)));
  r.BuildPaletteIndexes(out.data(), {px.data(), UInt16}, 4, 1, bins, binColours, true, 0, 2000, nullptr);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 255, 255, 128}));
  EXPECT_EQ(binColours, (std::vector<uint8_t>{0, 255, 0}));
}

TEST(PERenderer, UnsupportedTypesAndEmptyFrames) {
  SPE pe;
  pe.bins = {1, 2};
  pe.binColours = {9};
  for (double& e : pe.scale) e = -1;
  std::vector<uint64_t> big = {1, 2, 3};
  std::vector<uint8_t> out(3, 77);
  pe.r.BuildPaletteIndexes(out.data(), {big.data(), UInt64}, 3, 1, pe.bins, pe.binColours, true, 0, 10, pe.scale);
  EXPECT_EQ(out, (std::vector<uint8_t>(3, 77)));
  EXPECT_EQ(pe.binColours, (std::vector<uint8_t>{9}));
  EXPECT_EQ(pe.scale[0], -1);
  pe.r.BuildPaletteIndexes(out.data(), {big.data(), RGB24}, 1, 1, pe.bins, pe.binColours, true, 0, 10, pe.scale);
  EXPECT_EQ(out[0], 77);

  std::vector<uint16_t> none;
  pe.bins.assign(1024, 5.0f);
  pe.r.BuildPaletteIndexes(nullptr, {none.data(), UInt16}, 0, 0, pe.bins, pe.binColours, true, 3, 9, pe.scale);
  EXPECT_EQ(pe.binColours, std::vector<uint8_t>(1024, 0));
  EXPECT_EQ(pe.scale[255], 3);
  EXPECT_EQ(pe.scale[256], 9);
}

TEST(PERenderer, BinColoursFollowTheTable) {
  SPE pe;
  pe.bins = {50, 100, 200, 300, 400, -7, NAN};
  pe.binColours.assign(3000, 1);
  pe.Run(std::vector<uint16_t>{100, 100, 200, 300}, UInt16, true, 100, 300);
  EXPECT_EQ(pe.binColours, (std::vector<uint8_t>{0, 0, 128, 192, 255, 0, 0}));
  pe.bins = {20.0f, 20.5f, 21.0f, 30.0f};
  pe.Run(std::vector<float>{20.0f, 20.5f, 21.0f, 30.0f}, Flt32, true, 20, 30);
  EXPECT_EQ(pe.binColours, (std::vector<uint8_t>{0, 64, 128, 192}));
}

TEST(PERenderer, FloatBinsTakeTheColoursOfPixelsOfTheirValues) {
  // As many bins as the scale's value axis and more, with the values the range clips, the
  // infinities and NaN: each bin's colour is the one a pixel of its value is drawn in.
  std::vector<float> values;
  for (int i = 0; i < 1500; ++i) values.push_back(15.0f + 0.0137f * static_cast<float>(i * 7 % 1500));
  for (const float v : {-INFINITY, INFINITY, NAN, 20.0f, 30.0f, -1e30f, 1e30f}) values.push_back(v);
  SPE pe;
  pe.r.setP(5);
  pe.bins = values;
  for (const bool useLog : {false, true}) {
    SCOPED_TRACE(useLog ? "logarithmic" : "linear");
    pe.r.setUseLog(useLog);
    const std::vector<uint8_t> out = pe.Run(values, Flt32, true, 20, 30);
    ASSERT_EQ(pe.binColours.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(pe.binColours[i], out[i]) << "value " << values[i];
  }
}

TEST(PERenderer, ListenersSeeOnlyChanges) {
  int pCalls = 0, logCalls = 0, released = 0;
  {
    CPERenderer r;
    r.AddPListener({[](void* c) { ++*static_cast<int*>(c); }, &pCalls, nullptr});
    r.AddUseLogListener({[](void* c) { ++*static_cast<int*>(c); }, &logCalls,
                         [](void*) {}});
    r.AddPListener({nullptr, &released, [](void* c) { ++*static_cast<int*>(c); }});
    r.setP(2);
    r.setP(5);
    r.setBitShift(0);
    r.setBitShift(1);
    EXPECT_TRUE(r.setUseLog(true));
    r.setUseLog(true);
    EXPECT_EQ(pCalls, 2);
    EXPECT_EQ(logCalls, 1);
    EXPECT_EQ(released, 0);
  }
  EXPECT_EQ(released, 1);
}

}  // namespace
}  // namespace zvk::ir
