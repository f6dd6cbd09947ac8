#include "zvk/Extremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "zvk/ConvertArray.h"

namespace {

using zvk::EDataType;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename R>
struct SResult {
  R min, max;
};

template <typename R, typename E>
SResult<R> MinMaxOf(std::vector<E> elements, EDataType type, R startMin = R(-7), R startMax = R(7)) {
  SResult<R> r{startMin, startMax};
  zvk::MinMax({elements.data(), type}, elements.size(), r.min, r.max);
  return r;
}

TEST(MinMax, EdgeCases) {
  auto r1 = MinMaxOf<double, float>({3.0f, NAN, -1.0f}, zvk::Flt32);
  EXPECT_EQ(-1.0, r1.min);
  EXPECT_EQ(3.0, r1.max);

  // A leading NaN is passed over like any other.
  auto r2 = MinMaxOf<double, float>({NAN, 1.0f, 2.0f}, zvk::Flt32);
  EXPECT_EQ(1.0, r2.min);
  EXPECT_EQ(2.0, r2.max);
  auto r3 = MinMaxOf<float, double>({kNaN, kNaN, 5.5, kNaN, -0.25}, zvk::Flt64);
  EXPECT_EQ(-0.25f, r3.min);
  EXPECT_EQ(5.5f, r3.max);
  auto r4 = MinMaxOf<int32_t, float>({NAN, 5.0f, -3.9f}, zvk::Flt32);
  EXPECT_EQ(-3, r4.min);
  EXPECT_EQ(5, r4.max);

  // Nothing to compare: the results stay as they were.
  auto r5 = MinMaxOf<double, double>({kNaN, kNaN}, zvk::Flt64);
  EXPECT_EQ(-7.0, r5.min);
  EXPECT_EQ(7.0, r5.max);
  auto r6 = MinMaxOf<double, double>({}, zvk::Flt64);
  EXPECT_EQ(-7.0, r6.min);
  EXPECT_EQ(7.0, r6.max);
  auto r7 = MinMaxOf<uint8_t, uint8_t>({1, 2, 3}, zvk::RGB24);
  EXPECT_EQ(uint8_t(-7), r7.min);
  EXPECT_EQ(7, r7.max);
  auto r8 = MinMaxOf<int16_t, uint8_t>({1, 2, 3, 4}, EDataType(14));
  EXPECT_EQ(-7, r8.min);
  double untouchedMin = 1, untouchedMax = 2;
  zvk::MinMax({nullptr, zvk::Flt64}, 5, untouchedMin, untouchedMax);
  EXPECT_EQ(1.0, untouchedMin);
  EXPECT_EQ(2.0, untouchedMax);

  auto r9 = MinMaxOf<int16_t, int32_t>({-12345}, zvk::Int32);
  EXPECT_EQ(-12345, r9.min);
  EXPECT_EQ(-12345, r9.max);

  // Comparison in the result type, after its conversion.
  auto r10 = MinMaxOf<uint8_t, uint16_t>({256, 3}, zvk::UInt16);
  EXPECT_EQ(0, r10.min);
  EXPECT_EQ(3, r10.max);
  auto r11 = MinMaxOf<uint8_t, double>({2.9, -1.0}, zvk::Flt64);
  EXPECT_EQ(2, r11.min);
  EXPECT_EQ(255, r11.max);
  auto r12 = MinMaxOf<int64_t, uint64_t>({1, uint64_t{1} << 63}, zvk::UInt64);
  EXPECT_EQ(std::numeric_limits<int64_t>::min(), r12.min);
  EXPECT_EQ(1, r12.max);
  auto r13 = MinMaxOf<float, uint64_t>({~uint64_t{0}, 5}, zvk::UInt64);
  EXPECT_EQ(5.0f, r13.min);
  EXPECT_EQ(0x1p64f, r13.max);
  auto r14 = MinMaxOf<uint32_t, float>({-1.0f, 3e9f}, zvk::Flt32);
  EXPECT_EQ(3000000000u, r14.min);
  EXPECT_EQ(4294967295u, r14.max);
  auto r15 = MinMaxOf<double, float>({INFINITY, 1.0f, -INFINITY}, zvk::Flt32);
  EXPECT_EQ(-INFINITY, r15.min);
  EXPECT_EQ(INFINITY, r15.max);
}

// For every element type that ConvertArray takes and every result type, the extremes are
// those of the array converted by ConvertArray (unaligned, to cover packed buffers).
template <typename R>
void ExpectAgreesWithConvertArray(EDataType resultType) {
  std::mt19937_64 random(1234);
  std::uniform_real_distribution<double> wide(-5e9, 5e9);
  for (uint32_t code = 0; code <= 9; ++code) {
    if (code == zvk::UInt64) continue;
    const EDataType type = EDataType(code);
    const uint32_t width = zvk::DataTypeWidth(type);
    constexpr uint32_t kCount = 301;
    std::vector<unsigned char> bytes(kCount * width + 1);
    std::vector<R> converted(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
      const double v = (i % 3 == 0) ? wide(random) : std::trunc(wide(random) / 1e7) + 0.75;
      double source[] = {v};
      // Each element is written through ConvertArray so it wraps into the type as stored.
      unsigned char element[8];
      zvk::ConvertArray({element, type}, {source, zvk::Flt64}, 1);
      std::memcpy(bytes.data() + 1 + i * width, element, width);
    }
    zvk::ConvertArray({converted.data(), resultType}, {bytes.data() + 1, type}, kCount);
    R min = 0, max = 0;
    zvk::MinMax({bytes.data() + 1, type}, kCount, min, max);
    EXPECT_EQ(*std::min_element(converted.begin(), converted.end()), min) << "element type " << code;
    EXPECT_EQ(*std::max_element(converted.begin(), converted.end()), max) << "element type " << code;
  }
}

TEST(MinMax, EveryOverloadAgreesWithConvertArray) {
  ExpectAgreesWithConvertArray<double>(zvk::Flt64);
  ExpectAgreesWithConvertArray<float>(zvk::Flt32);
  ExpectAgreesWithConvertArray<int64_t>(zvk::Int64);
  ExpectAgreesWithConvertArray<uint32_t>(zvk::UInt32);
  ExpectAgreesWithConvertArray<int32_t>(zvk::Int32);
  ExpectAgreesWithConvertArray<uint16_t>(zvk::UInt16);
  ExpectAgreesWithConvertArray<int16_t>(zvk::Int16);
  ExpectAgreesWithConvertArray<uint8_t>(zvk::UInt8);
}

// A frame of `lines` rows, each `rowBytes` of one letter per row followed by padding
// bytes '.', so reordered rows and untouched padding are both easy to read.
std::string Frame(const std::string& rowLetters, int rowBytes, int stride) {
  std::string frame;
  for (char letter : rowLetters) {
    frame.append(static_cast<size_t>(rowBytes), letter);
    frame.append(static_cast<size_t>(stride - rowBytes), '.');
  }
  return frame;
}

TEST(Interlace, FourRowsThereAndBack) {
  // A0 A1 B0 B1 in field order are rows a, b, c, d.
  const std::string fields = Frame("abcd", 6, 6);
  std::string lines(fields.size(), '?');
  zvk::deinterlace(lines.data(), fields.data(), 2, 4, 3, -1, -1);
  EXPECT_EQ(Frame("acbd", 6, 6), lines);
  std::string back(fields.size(), '?');
  zvk::interlace(back.data(), lines.data(), 2, 4, 3, -1, -1);
  EXPECT_EQ(fields, back);
}

TEST(Interlace, PaddedStridesOnEachSide) {
  const std::string src = Frame("abcdef", 4, 7);  // 6 lines, 4-byte rows, 3 bytes padding
  std::string dst(6 * 5, '_');                    // 1 byte padding, left as it was
  zvk::interlace(dst.data(), src.data(), 4, 6, 1, 7, 5);
  EXPECT_EQ("aaaa_cccc_eeee_bbbb_dddd_ffff_", dst);
  std::string lines(6 * 9, '_');
  zvk::deinterlace(lines.data(), dst.data(), 2, 6, 2, 5, 9);
  EXPECT_EQ("aaaa_____bbbb_____cccc_____dddd_____eeee_____ffff_____", lines);
}

TEST(Interlace, RefusedGeometriesWriteNothing) {
  const std::string src = Frame("abcdef", 4, 4);
  struct SCase {
    int width, lines, bytesPerPixel, srcStride, dstStride;
  };
  const SCase cases[] = {
      {4, 5, 1, -1, -1}, {4, 0, 1, -1, -1}, {4, -2, 1, -1, -1}, {0, 4, 1, -1, -1},
      {-4, 4, 1, -1, -1}, {4, 4, 0, -1, -1}, {4, 4, 1, 3, -1},  {4, 4, 1, -1, 3},
      {4, 4, 1, -2, -1},
  };
  for (const SCase& c : cases) {
    std::string dst(src.size(), '_');
    zvk::interlace(dst.data(), src.data(), c.width, c.lines, c.bytesPerPixel, c.srcStride, c.dstStride);
    EXPECT_EQ(std::string(src.size(), '_'), dst) << c.width << " " << c.lines;
    zvk::deinterlace(dst.data(), src.data(), c.width, c.lines, c.bytesPerPixel, c.srcStride, c.dstStride);
    EXPECT_EQ(std::string(src.size(), '_'), dst) << c.width << " " << c.lines;
  }
  std::string dst(src.size(), '_');
  zvk::interlace(dst.data(), nullptr, 4, 4, 1, -1, -1);
  zvk::deinterlace(nullptr, src.data(), 4, 4, 1, -1, -1);
  EXPECT_EQ(std::string(src.size(), '_'), dst);
}

// The in-place forms give what the out-of-place ones give, with padding moving along with
// its row, for every even line count from 4 (many cycle structures).
TEST(Interlace, InPlaceMatchesOutOfPlace) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int lines = 4; lines <= 62; lines += 2) {
    SCOPED_TRACE(lines);
    std::string frame;
    for (int i = 0; i < lines; ++i) {
      frame.append(3, letters[i]);
      frame.append(1, static_cast<char>('!' + i % 10));  // padding that travels with the row
    }
    std::string expected(frame.size(), '?');
    zvk::interlace(expected.data(), frame.data(), 3, lines, 1, 4, 4);
    for (int i = 0; i < lines; ++i) {
      // Out of place, padding is not copied; in place it moves with its row.
      const int target = (i % 2 == 0) ? i / 2 : lines / 2 + i / 2;
      expected[target * 4 + 3] = frame[i * 4 + 3];
    }
    std::string inPlace = frame;
    zvk::interlace(inPlace.data(), 3, lines, 1, 4);
    EXPECT_EQ(expected, inPlace);
    zvk::deinterlace(inPlace.data(), 3, lines, 1, 4);
    EXPECT_EQ(frame, inPlace);
  }
}

TEST(Interlace, InPlaceRefusalsChangeNothing) {
  const std::string frame = Frame("abcdef", 4, 4);
  struct SCase {
    int width, lines, bytesPerPixel, stride;
  };
  const SCase cases[] = {{4, 2, 1, -1}, {4, 3, 1, -1}, {4, 5, 1, -1}, {4, 0, 1, -1},
                         {0, 4, 1, -1}, {4, 4, -1, -1}, {4, 4, 1, 2}};
  for (const SCase& c : cases) {
    std::string buf = frame;
    zvk::interlace(buf.data(), c.width, c.lines, c.bytesPerPixel, c.stride);
    zvk::deinterlace(buf.data(), c.width, c.lines, c.bytesPerPixel, c.stride);
    EXPECT_EQ(frame, buf) << c.width << " " << c.lines << " " << c.stride;
  }
  zvk::interlace(nullptr, 4, 4, 1, -1);
}

std::vector<unsigned char> Pattern(size_t n) {
  std::vector<unsigned char> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  return bytes;
}

TEST(Swap, SeparateAndOverlappingRanges) {
  for (int n : {-5, 0, 1, 15, 16, 17, 40}) {
    std::vector<unsigned char> a = Pattern(40), b = Pattern(80);
    const std::vector<unsigned char> a0 = a, b0 = b;
    zvk::swap(a.data(), b.data() + 3, n);
    for (int k = 0; k < 40; ++k) {
      EXPECT_EQ(k < n ? b0[3 + k] : a0[k], a[k]) << n << " " << k;
      EXPECT_EQ(k < n ? a0[k] : b0[3 + k], b[3 + k]) << n << " " << k;
    }
  }
  // Overlapping ranges: the result of exchanging byte by byte in increasing order, both
  // with ranges closer than a block and ranges a block or more apart.
  for (int distance : {1, 5, 15, 16, 17, 33}) {
    std::vector<unsigned char> buf = Pattern(120), reference = buf;
    for (int k = 0; k < 70; ++k) std::swap(reference[k], reference[distance + k]);
    zvk::swap(buf.data(), buf.data() + distance, 70);
    EXPECT_EQ(reference, buf) << distance;
    buf = Pattern(120);
    reference = buf;
    for (int k = 0; k < 70; ++k) std::swap(reference[distance + k], reference[k]);
    zvk::swap(buf.data() + distance, buf.data(), 70);
    EXPECT_EQ(reference, buf) << distance;
  }
}

}  // namespace
