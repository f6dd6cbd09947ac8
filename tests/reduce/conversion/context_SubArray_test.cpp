// The typed gathers and the index-to-point helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zvk/reduce/SubArray.h"

namespace zvk::reduce {
namespace {

TEST(SubArray, GatherWithAndWithoutStatus) {
  std::vector<uint16_t> src = {0, 1, 2, 3, 4, 55};
  std::vector<uint8_t> srcStatus = {10, 11, 12, 13, 14, 15};
  const uint32_t idx[] = {5, 0, 5};
  std::vector<float> dst(3, -1);
  std::vector<uint8_t> status(3, 99);
  // Index 5 comes twice and out of order; each entry of idx picks its own element, so 55 and
  // status 15 land at both places 0 and 2.
  ASSERT_TRUE(GetImageData({src.data(), UInt16}, srcStatus.data(), {dst.data(), Flt32}, status.data(), idx, 3));
  EXPECT_EQ(dst, (std::vector<float>{55, 0, 55}));
  EXPECT_EQ(status, (std::vector<uint8_t>{15, 10, 15}));
  // status still holds 15, 10, 15 here, so the zeros show that a call without source status clears
  // the target status.
  ASSERT_TRUE(GetImageData({src.data(), UInt16}, nullptr, {dst.data(), Flt32}, status.data(), idx, 3));
  EXPECT_EQ(status, (std::vector<uint8_t>{0, 0, 0}));
  ASSERT_TRUE(GetImageData({src.data(), UInt16}, nullptr, {dst.data(), Flt32}, nullptr, idx, 0));
  EXPECT_FALSE(GetImageData({src.data(), RGB24}, nullptr, {dst.data(), Flt32}, nullptr, idx, 3));
  EXPECT_FALSE(GetImageData({src.data(), UInt16}, nullptr, {dst.data(), RGB24}, nullptr, idx, 3));
}

TEST(SubArray, ElementConversions) {
  const uint32_t zero[] = {0};
  auto one = [&](auto in, auto out, EDataType inType, EDataType outType) {
    EXPECT_TRUE(GetImageData({&in, inType}, nullptr, {&out, outType}, nullptr, zero, 1));
    return out;
  };
  EXPECT_EQ(one(3.7f, int16_t{0}, Flt32, Int16), 3);
  EXPECT_EQ(one(-3.7f, int16_t{0}, Flt32, Int16), -3);
  // 1.0e19 lies above the signed 64-bit maximum of about 9.22e18, so a conversion by way of
  // int64_t would lose it.
  EXPECT_EQ(one(1.0e19, uint64_t{0}, Flt64, UInt64), 10000000000000000000ull);
  EXPECT_EQ(one(UINT64_MAX, 0.0, UInt64, Flt64), 0x1p64);
  EXPECT_EQ(one(int32_t{-1}, uint16_t{0}, Int32, UInt16), 65535);
  EXPECT_EQ(one(uint32_t{300}, int8_t{0}, UInt32, Int8), 44);
  // The output starts at 5, so the 0 for NaN must have been written.
  EXPECT_EQ(one(std::numeric_limits<float>::quiet_NaN(), int32_t{5}, Flt32, Int32), 0);
}

TEST(SubArray, IndicesToPoints) {
  std::vector<SPoint> points;
  // A line reads row, first and last column, both inclusive: row 5 holds indices 0 to 2, row 6
  // holds 3 and 4. Index 5 is past the end and gives (0, 0).
  IndiciesToPoints(std::vector<SScanLine>{{5, 10, 12}, {6, 3, 4}}, {0, 2, 3, 4, 5}, points);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], SPoint(10, 5));
  EXPECT_EQ(points[1], SPoint(12, 5));
  EXPECT_EQ(points[2], SPoint(3, 6));
  EXPECT_EQ(points[3], SPoint(4, 6));
  EXPECT_EQ(points[4], SPoint(0, 0));

  points.assign(4, SPoint(7, 7));
  // With a width of 4, 9 = 2 * 4 + 1, hence (1, 2).
  IndiciesToPoints(uint16_t{4}, uint16_t{0}, {9}, points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], SPoint(1, 2));
  // The area reads top, left, bottom, right: the width is 6 + 1 - 3 = 4, so index 5 is row 1,
  // column 1, at x = 3 + 1 and y = 2 + 1.
  IndiciesToPoints(SArea{2, 3, 5, 6}, {5}, points);
  EXPECT_EQ(points[0], SPoint(4, 3));

  // Zero widths name no pixel: no division, points left as they are.
  points.assign(1, SPoint(8, 8));
  IndiciesToPoints(uint16_t{0}, uint16_t{10}, {9}, points);
  EXPECT_EQ(points[0], SPoint(8, 8));
  IndiciesToPoints(SArea{0, 1, 0, 0}, {9}, points);  // right + 1 - left = 0
  EXPECT_EQ(points[0], SPoint(8, 8));
}

}  // namespace
}  // namespace zvk::reduce
