/*
 * Checks the text conversion of the scalar value wrappers and the arithmetic of the integer
 * geometry types. Parsing an integer clamps to the target's range and stops at the first character
 * that does not fit, and printing a float gives text that parses back to the same value. The
 * geometry tests fix truncating division, wrapping sums and half-open rectangles.
 */
#include "zvk/Ascii.h"
#include "zvk/Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zvk {
namespace {

TEST(ValueWrappers, ParseFollowsTheAsciiParsers) {
  // Out-of-range text is clamped to the nearest limit: 200 gives 127 in CInt8, and -1 gives 0 in
  // CUInt8. It does not wrap as DoubleToInteger does, which turns 200 into -56.
  EXPECT_EQ(CInt8::Parse("-5"), -5);
  EXPECT_EQ(CInt8::Parse("200"), 127);
  EXPECT_EQ(CInt8::Parse("-200"), -128);
  EXPECT_EQ(CInt8::ParseHex("7f"), 127);
  EXPECT_EQ(CInt8::ParseHex("-0x80"), -128);
  EXPECT_EQ(CUInt8::Parse("-1"), 0);
  EXPECT_EQ(CUInt8::Parse("300"), 255);
  EXPECT_EQ(CInt16::Parse("-32769"), -32768);
  EXPECT_EQ(CUInt16::ParseHex("0xFFFF"), 65535);
  // Reading stops at the first character that is not part of a number, so 12abc gives 12; a
  // leading space stops it at once and gives 0.
  EXPECT_EQ(CInt32::Parse("12abc"), 12);
  EXPECT_EQ(CInt32::Parse(" 12"), 0);
  EXPECT_EQ(CInt32::Parse("0x10"), 0);  // Parse is decimal: no prefix
  EXPECT_EQ(CInt32::ParseHex("0x10"), 16);
  EXPECT_EQ(CUInt32::ParseHex("DEADBEEF"), 0xDEADBEEFu);
  EXPECT_EQ(CInt64::Parse("-9223372036854775809"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(CUInt64::Parse("18446744073709551616"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(CIntPtr::Parse("-42"), -42);
  // Sixteen hex digits fill the value, so this expects a 64-bit pointer type.
  EXPECT_EQ(CUIntPtr::ParseHex("ffffffffffffffff"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(CFlt32::Parse("0.1"), 0.1f);
  EXPECT_EQ(CFlt64::Parse("1.5e3abc"), 1500.0);
  EXPECT_TRUE(CBool::Parse("Yes"));
  EXPECT_FALSE(CBool::Parse("0"));
  // Text without a number, and a null pointer, give zero.
  EXPECT_EQ(CInt32::Parse(""), 0);
  EXPECT_EQ(CInt32::Parse(nullptr), 0);
  EXPECT_EQ(CUInt64::ParseHex(nullptr), 0u);
  EXPECT_EQ(CFlt64::Parse(nullptr), 0.0);
  EXPECT_FALSE(CBool::Parse(nullptr));
}

TEST(ValueWrappers, ToStringPrintsNumbers) {
  EXPECT_EQ(CInt8::ToString(-5), "-5");
  EXPECT_EQ(CUInt8::ToString(65), "65");  // never the character 'A'
  EXPECT_EQ(CInt16::ToString(-32768), "-32768");
  EXPECT_EQ(CUInt16::ToString(65535), "65535");
  EXPECT_EQ(CInt32::ToString(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(CUInt32::ToString(4294967295u), "4294967295");
  EXPECT_EQ(CInt64::ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(CUInt64::ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(CIntPtr::ToString(-1), "-1");
  EXPECT_EQ(CUIntPtr::ToString(1), "1");
  EXPECT_EQ(CFlt32::ToString(0.1f), "0.1");
  EXPECT_EQ(CFlt32::ToString(100.0f), "100");
  EXPECT_EQ(CFlt32::ToString(1e20f), "1e+20");
  EXPECT_EQ(CFlt64::ToString(0.1), "0.1");
  EXPECT_EQ(CBool::ToString(true), "true");
  EXPECT_EQ(CBool::ToString(false), "false");
}

TEST(ValueWrappers, FloatTextReadsBackExactly) {
  // 1e-45f becomes the smallest float above zero. 16777217 is 2^24 + 1, which the literal rounds
  // to 16777216 before any text is made.
  const float floats[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -2.5f, 16777217.0f, 0.0f};
  for (float f : floats) {
    EXPECT_EQ(CFlt32::Parse(CFlt32::ToString(f).c_str()), f) << CFlt32::ToString(f);
  }
  const double doubles[] = {0.1, 1.0 / 3.0, 1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-324, -1e100, 90.0};
  for (double d : doubles) {
    EXPECT_EQ(CFlt64::Parse(CFlt64::ToString(d).c_str()), d) << CFlt64::ToString(d);
  }
  EXPECT_EQ(CFlt64::Parse(CFlt64::ToString(std::numeric_limits<double>::infinity()).c_str()),
            std::numeric_limits<double>::infinity());
  // NaN compares unequal to itself, so isnan takes the place of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(CFlt64::Parse(CFlt64::ToString(std::nan("")).c_str())));
}

TEST(Geometry, PointArithmetic) {
  const SPoint a(7, -9), b(2, 4);
  EXPECT_EQ(SPoint(), SPoint(0, 0));
  EXPECT_EQ(a + b, SPoint(9, -5));
  EXPECT_EQ(a - b, SPoint(5, -13));
  EXPECT_EQ(a * b, SPoint(14, -36));
  // Each axis is divided on its own: 7 / 2 = 3 and -9 / 4 = -2, not -3.
  EXPECT_EQ(a / b, SPoint(3, -2));  // truncates toward zero
  EXPECT_EQ(a * 3, SPoint(21, -27));
  EXPECT_EQ(a / 2, SPoint(3, -4));
  EXPECT_NE(a, b);
  EXPECT_TRUE(a != SPoint(7, 9));
  // Leaving the int range wraps instead of being undefined.
  const int big = std::numeric_limits<int>::max();
  EXPECT_EQ((SPoint(big, 0) + SPoint(1, 0)).x, std::numeric_limits<int>::min());
}

TEST(Geometry, RectEdgesAndContainment) {
  SRect r(0, 0, 10, 5);
  EXPECT_EQ(r.width(), 10);
  EXPECT_EQ(r.height(), 5);
  EXPECT_EQ(r.size(), SSize(10, 5));
  EXPECT_EQ(r.origin(), SPoint(0, 0));
  // Left and top edges belong to the rectangle, right and bottom do not: x = 9 is inside a width
  // of 10, x = 10 is not.
  struct Case {
    SPoint p;
    bool inside;
  } cases[] = {
      {{0, 0}, true},  {{9, 4}, true},  {{10, 0}, false}, {{0, 5}, false},
      {{-1, 2}, false}, {{5, -1}, false}, {{10, 5}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  r.Inflate(-1, -1);
  EXPECT_EQ(r, SRect(1, 1, 9, 4));
  // Inflate moves each edge outward, so the width grows by twice the amount: x runs from 1 - 2 =
  // -1 to 9 + 2 = 11.
  r.Inflate(2, 3);
  EXPECT_EQ(r, SRect(-1, -2, 11, 7));
  r.Offset(5, -2);
  EXPECT_EQ(r, SRect(4, -4, 16, 5));
  r.Set(3, 3, 1, 1);  // reversed edges are kept as given and contain nothing
  EXPECT_EQ(r.width(), -2);
  EXPECT_FALSE(r.Contains({2, 2}));
  EXPECT_EQ(SRect(), SRect(0, 0, 0, 0));
  EXPECT_EQ(SSize(), SSize(0, 0));
}

}  // namespace
}  // namespace zvk
