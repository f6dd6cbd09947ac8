/*
 * Checks how a linear renderer turns pixels into indexes 0 to 255, with frames small enough to
 * work out by hand. SAS keeps one renderer and its side outputs, and Run passes a frame through as
 * a single row. The range ends are settled first; a pixel v then becomes 255 * (v - lower) /
 * (upper - lower), truncated and clipped to 0..255. Entries 0 and 256 of scale show which ends
 * were really used.
 */
#include "zvk/imaging/ASRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zvk::ir {
namespace {

// The side buffers outlive a run, so a test can fill values beforehand and read valueIndexes and
// scale afterwards.
struct SAS {
  CASRenderer r;
  std::vector<float> values;
  std::vector<uint8_t> valueIndexes;
  double scale[257];
  SAS(int ignoreMax = 0, int ignoreMin = 0) { r.Init(ignoreMax, ignoreMin); }
  // type must describe T, since the renderer learns the element type from it alone. Output starts
  // at 77, so a pixel left unwritten shows up.
  template <typename T>
  std::vector<uint8_t> Run(std::vector<T> px, EDataType type, bool useRange, double lo, double hi) {
    std::vector<uint8_t> out(px.size(), 77);
    r.BuildPaletteIndexes(out.data(), {px.data(), type}, static_cast<uint32_t>(px.size()), 1, values, valueIndexes,
                          useRange, lo, hi, scale);
    return out;
  }
};

TEST(ASRenderer, WorkedExamples) {
  {
    SCOPED_TRACE("frame extremes");
    SAS as;
    EXPECT_EQ(as.Run(std::vector<int16_t>{-10, 0, 10, 245}, Int16, false, 0, 0), (std::vector<uint8_t>{0, 10, 20, 255}));
  }
  {
    SCOPED_TRACE("ignore the two lowest");
    SAS as(0, 2);
    // The upper end drops from 1000 to the highest pixel, 260, so the span is 255 and 7 gives 7 -
    // 5 = 2; both ones lie below 5 and clip to 0.
    const auto out = as.Run(std::vector<uint16_t>{1, 1, 5, 7, 260}, UInt16, true, 0, 1000);
    EXPECT_EQ(as.scale[0], 5);
    EXPECT_EQ(as.scale[256], 260);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 2, 255}));
  }
  {
    SCOPED_TRACE("range inside the data, unsigned 32-bit");
    SAS as;
    EXPECT_EQ(as.Run(std::vector<uint32_t>{0, 50, 100, 4000000000u}, UInt32, true, 50, 100),
              (std::vector<uint8_t>{0, 0, 255, 255}));
  }
  {
    SCOPED_TRACE("uniform frame");
    SAS as;
    EXPECT_EQ(as.Run(std::vector<float>{4, 4, 4}, Flt32, false, 0, 0), (std::vector<uint8_t>{0, 0, 0}));
    for (double e : as.scale) EXPECT_EQ(e, 4);
  }
  {
    SCOPED_TRACE("scale values of 0..256");
    SAS as;
    as.Run(std::vector<double>{1}, Flt64, true, 0, 256);
    for (int k = 0; k <= 256; ++k) EXPECT_EQ(as.scale[k], k);
  }
  {
    SCOPED_TRACE("int64 beyond double precision differences");
    SAS as;
    const int64_t big = std::numeric_limits<int64_t>::max();
    // The span from -big to big does not fit in int64, so plain integer subtraction would
    // overflow. 0 sits halfway, at 127.5, truncated to 127.
    EXPECT_EQ(as.Run(std::vector<int64_t>{-big, 0, big}, Int64, false, 0, 0), (std::vector<uint8_t>{0, 127, 255}));
  }
}

TEST(ASRenderer, IgnoreCountsBeyondThePixelsInRangeNeverInvert) {
  // Both counts 3 with only 10 and 20 inside 0..100: neither end can be refined, so the
  // range stays 0..100 (it used to swap into 100..0 and invert the palette).
  SAS as(3, 3);
  // Over 0..100, 10 gives 25.5, truncated to 25, and 20 gives 51.
  EXPECT_EQ(as.Run(std::vector<uint16_t>{10, 20, 150}, UInt16, true, 0, 100), (std::vector<uint8_t>{25, 51, 255}));
  EXPECT_EQ(as.scale[0], 0);
  EXPECT_EQ(as.scale[256], 100);
  // Counts of 1 over two pixels would cross (lower 20, upper 10): both ends stay.
  as.r.setIgnoreMax(1);
  as.r.setIgnoreMin(1);
  EXPECT_EQ(as.Run(std::vector<int8_t>{10, 20}, Int8, true, 0, 100), (std::vector<uint8_t>{25, 51}));
  // One end refines while the other cannot.
  as.r.setIgnoreMin(5);
  as.r.setIgnoreMax(0);
  as.Run(std::vector<float>{10, 20, 30}, Flt32, true, 0, 100);
  EXPECT_EQ(as.scale[0], 0);
  EXPECT_EQ(as.scale[256], 30);
}

TEST(ASRenderer, LogRaisesALowerEndAtOrBelowZero) {
  SAS as;
  as.r.setUseLog(true);
  // Lower end 0 becomes the smallest positive pixel, 1: ln 1 = 0 maps to 0, ln 100 to 255.
  const auto out = as.Run(std::vector<double>{0, 1, 10, 100, -3}, Flt64, true, 0, 100);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 127, 255, 0}));
  EXPECT_EQ(as.scale[0], 1);
  // Integer logarithms are truncated: ln 2 -> 0, ln 1000 -> 6.
  const auto ints = as.Run(std::vector<int32_t>{2, 20, 1000}, Int32, true, -5, 1000);
  // Only the ends are truncated, not the pixels: 2 gives 255 * 0.693 / 6 = 29, and 1000 gives 6.9
  // / 6 of the span, clipped to 255.
  EXPECT_EQ(ints, (std::vector<uint8_t>{29, 127, 255}));
  // No positive pixel in range: the smallest positive value of the type.
  EXPECT_EQ(as.Run(std::vector<float>{-1, 0}, Flt32, true, -1, 10), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(as.scale[0], std::numeric_limits<float>::min());
}

TEST(ASRenderer, ValuesUnsupportedTypesAndEmptyFrames) {
  SAS as;
  as.values.assign(1024, 50.0f);
  as.values[0] = -10;
  as.values[1] = 1e9f;
  as.valueIndexes.assign(5, 1);
  // Even without pixels the given range is enough to resize valueIndexes to match values and to
  // fill scale.
  as.Run(std::vector<uint16_t>{}, UInt16, true, 0, 100);
  ASSERT_EQ(as.valueIndexes.size(), 1024u);
  EXPECT_EQ(as.valueIndexes[0], 0);
  EXPECT_EQ(as.valueIndexes[1], 255);
  EXPECT_EQ(as.valueIndexes[2], 127);
  EXPECT_EQ(as.scale[256], 100);
  std::vector<uint64_t> px = {1, 2};
  std::vector<uint8_t> out(2, 77);
  as.scale[0] = -1;
  as.r.BuildPaletteIndexes(out.data(), {px.data(), UInt64}, 2, 1, as.values, as.valueIndexes, false, 0, 0, as.scale);
  EXPECT_EQ(out, (std::vector<uint8_t>{77, 77}));
  EXPECT_EQ(as.scale[0], -1);
  EXPECT_EQ(as.r.ignoreMax(), 0);
  as.r.Init(-4, 7);
  EXPECT_EQ(as.r.ignoreMax(), 0);
  EXPECT_EQ(as.r.ignoreMin(), 7);
}

}  // namespace
}  // namespace zvk::ir
