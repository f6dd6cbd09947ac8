/*
 * Checks image statistics taken through a lookup table, where each sample becomes a table index
 * and the value and status found there are what counts. Since entry k holds k + 0.5, an expected
 * result tells directly which index was used. One CStats is often reused from call to call, so
 * leftovers of an earlier result would show, and a refused call can be seen to leave it alone.
 */
#include "zvk/reduce/GetStatsLUT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zvk::reduce {
namespace {

// A table whose entry k holds k + 0.5 and whose status entries are 0 but for a few.
struct STables {
  std::vector<float> values = std::vector<float>(65536);
  std::vector<unsigned char> status = std::vector<unsigned char>(65536, 0);
  // Another offset gives a second table whose values can't be confused with the first. Sums up to
  // 65535.5 are exact in a float.
  explicit STables(float offset = 0.5f) {
    for (size_t k = 0; k < values.size(); ++k) values[k] = float(k) + offset;
  }
};

TEST(GetStatsLUT, TableIndicesFollowTheMappingRule) {
  STables t;
  // Halves round up: 2.5 goes to index 3, giving 3.5, and 2.49 to index 2, giving 2.5.
  const float f[2] = {2.5f, 2.49f};
  CStats s;
  ASSERT_TRUE(GetStatsLUT(STypedData{(void*)f, Flt32}, s, 2, 1, t.values.data(), t.status.data(), 0, 65535));
  EXPECT_EQ(s.maxValue, 3.5);
  EXPECT_EQ(s.maxPosition, (SPoint{0, 0}));
  EXPECT_EQ(s.minValue, 2.5);
  EXPECT_EQ(s.minPosition, (SPoint{1, 0}));

  // Indices are held within the two limits: 7 rises to 10 and 70000 falls to 65535. NaN takes
  // entry 0 even though the lower limit is 5.
  const uint16_t low[1] = {7};
  GetStatsLUT(STypedData{(void*)low, UInt16}, s, 1, 1, t.values.data(), t.status.data(), 10, 100);
  EXPECT_EQ(s.mean, 10.5);
  const uint32_t high[1] = {70000};
  GetStatsLUT(STypedData{(void*)high, UInt32}, s, 1, 1, t.values.data(), t.status.data(), 0, 65535);
  EXPECT_EQ(s.mean, 65535.5);
  const double nan[1] = {NAN};
  GetStatsLUT(STypedData{(void*)nan, Flt64}, s, 1, 1, t.values.data(), t.status.data(), 5, 9);
  EXPECT_EQ(s.mean, 0.5);
  const double justBelow[1] = {2.4999999999};
  GetStatsLUT(STypedData{(void*)justBelow, Flt64}, s, 1, 1, t.values.data(), t.status.data(), 0, 9);
  EXPECT_EQ(s.mean, 3.5);  // rounded to single precision first
}

TEST(GetStatsLUT, IndexListsAndPresets) {
  STables t;
  const int16_t img[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  // Index 5 in rows of four is column 1 of row 1.
  const unsigned int one[1] = {5};
  CStats s;
  ASSERT_TRUE(GetStatsLUT(STypedData{(void*)img, Int16}, s, 4, 2, one, 1, t.values.data(), t.status.data(), 0, 9));
  EXPECT_EQ(s.minPosition, (SPoint{1, 1}));
  // minIndex and maxIndex are places in this list, not pixels. Pixel 0 stands at place 1, the
  // first of the two equal maxima at place 0, and the repeated pixel counts twice.
  const unsigned int three[3] = {4, 0, 4};
  GetStatsLUT(STypedData{(void*)img, Int16}, s, 4, 2, three, 3, t.values.data(), t.status.data(), 0, 9);
  EXPECT_EQ(s.minIndex, 1);
  EXPECT_EQ(s.maxIndex, 0);
  EXPECT_EQ(s.numPixels, 3u);
  // A count with the top bit set is treated as an empty list.
  GetStatsLUT(STypedData{(void*)img, Int16}, s, 4, 2, three, 0x80000000u, t.values.data(), t.status.data(), 0, 9);
  EXPECT_EQ(s.numPixels, 0u);

  STables t1(100.0f);
  t1.status[3] = 0x04;
  float* tables[2] = {t.values.data(), t1.values.data()};
  unsigned char* statuses[2] = {t.status.data(), t1.status.data()};
  const uint8_t same[2] = {3, 3};
  // Each pixel's preset picks its table, so equal samples of 3 give 3.5 and 103.
  const unsigned char presets[2] = {0, 1};
  GetStatsLUT(STypedData{(void*)same, UInt8}, presets, s, 2, 1, tables, statuses, 0, 9);
  EXPECT_EQ(s.minValue, 3.5);
  EXPECT_EQ(s.maxValue, 103.0);
  EXPECT_EQ(s.maxStatus, 0x04);
  const unsigned int second[1] = {1};
  GetStatsLUT(STypedData{(void*)same, UInt8}, presets, s, 2, 1, second, 1, tables, statuses, 0, 9);
  EXPECT_EQ(s.mean, 103.0);
}

TEST(GetStatsLUT, ExcludedStatusEmptyRastersAndRefusedTypes) {
  STables t;
  // Status 0x10 keeps a pixel out of the count and the mean, (1.5 + 2.5) / 2, but not out of the
  // raw maximum. Status 0x04 above was only reported.
  t.status[9] = 0x10;
  const int32_t img[3] = {1, 9, 2};
  CStats s;
  GetStatsLUT(STypedData{(void*)img, Int32}, s, 3, 1, t.values.data(), t.status.data(), 0, 20);
  EXPECT_EQ(s.numPixels, 2u);
  EXPECT_EQ(s.rawMaxValue, 9.5);
  EXPECT_EQ(s.boundsWidth, 3);
  EXPECT_EQ(s.mean, 2.0);

  EXPECT_TRUE(GetStatsLUT(STypedData{(void*)img, Int32}, s, 0, 5, t.values.data(), t.status.data(), 0, 20));
  EXPECT_EQ(s.numPixels, 0u);
  EXPECT_EQ(s.rawMinIndex, -1);

  // A marker value that the refused calls must leave. The last is refused for its zero width,
  // which succeeds without an index list.
  s.numPixels = 42;
  EXPECT_FALSE(GetStatsLUT(STypedData{(void*)img, RGB24}, s, 3, 1, t.values.data(), t.status.data(), 0, 20));
  EXPECT_FALSE(GetStatsLUT(STypedData{(void*)img, InvalidDataType}, s, 3, 1, t.values.data(), t.status.data(), 0, 20));
  const unsigned int idx[1] = {0};
  EXPECT_FALSE(GetStatsLUT(STypedData{(void*)img, Int32}, s, 0, 1, idx, 1, t.values.data(), t.status.data(), 0, 20));
  EXPECT_EQ(s.numPixels, 42u);

  // Every scalar type has a member.
  const uint64_t big[2] = {3, 4};
  for (uint32_t code = 0; code < 10; ++code)
    EXPECT_TRUE(GetStatsLUT(STypedData{(void*)big, EDataType(code)}, s, 1, 1, t.values.data(), t.status.data(), 0, 20));
}

}  // namespace
}  // namespace zvk::reduce
