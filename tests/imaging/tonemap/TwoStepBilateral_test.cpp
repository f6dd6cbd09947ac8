#include "zvk/imaging/TwoStepBilateral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace zvk::ir {
namespace {

// The filter written out the plain way: each pass over clamped windows, with a separate
// image of horizontal results, the means as the element type writes them.
template <typename T>
std::vector<T> Reference(const std::vector<T>& src, int W, int H, double range, int R) {
  const int N = 2 * R + 1;
  if (W < N || H < N) return src;
  using Sum = std::conditional_t<std::is_floating_point_v<T>, double, long long>;
  auto mean = [](Sum sum, uint32_t count) -> T {
    if (count == 0) return T(0);
    return static_cast<T>(sum / static_cast<Sum>(count));
  };
  auto ok = [&](T c, T v) { return std::fabs(double(c) - double(v)) < range; };
  std::vector<T> h(src.size()), out(src.size());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Sum sum = 0;
      uint32_t count = 0;
      for (int k = std::max(0, x - R); k <= std::min(W - 1, x + R); ++k)
        if (ok(src[y * W + x], src[y * W + k])) sum += src[y * W + k], ++count;
      h[y * W + x] = mean(sum, count);
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Sum sum = 0;
      uint32_t count = 0;
      for (int k = std::max(0, y - R); k <= std::min(H - 1, y + R); ++k)
        if (ok(src[y * W + x], h[k * W + x])) sum += h[k * W + x], ++count;
      out[y * W + x] = mean(sum, count);
    }
  return out;
}

template <typename T>
class TwoStepBilateralTyped : public ::testing::Test {};
using Types = ::testing::Types<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, float, double>;
TYPED_TEST_SUITE(TwoStepBilateralTyped, Types);

TYPED_TEST(TwoStepBilateralTyped, MatchesThePlainTwoPassMean) {
  using T = TypeParam;
  std::mt19937 rng(7);
  struct Size {
    int w, h, r;
    double range;
  };
  // Shapes around the window size, wider than one column block, and ranges that let
  // everything, some or nothing qualify.
  for (const Size s : {Size{7, 7, 3, 40}, Size{6, 100, 3, 1000}, Size{100, 6, 3, 1000}, Size{131, 9, 3, 25},
                       Size{20, 30, 8, 60}, Size{17, 17, 0, 10}, Size{12, 12, 3, 0}, Size{12, 12, 3, -1},
                       Size{12, 12, 3, NAN}, Size{9, 9, 3, 1e9}}) {
    SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " r" << s.r << " range " << s.range);
    std::vector<T> src(size_t(s.w) * s.h), dst(src.size(), T(3));
    std::uniform_int_distribution<int> value(std::is_signed_v<T> ? -100 : 0, 100);
    for (T& v : src) v = static_cast<T>(value(rng));
    ASSERT_TRUE(TwoStepBilateral<T>(dst.data(), src.data(), uint16_t(s.w), uint16_t(s.h), s.range, uint16_t(s.r)));
    EXPECT_EQ(dst, Reference(src, s.w, s.h, s.range, s.r));
  }
}

TEST(TwoStepBilateral, WorkedExamples) {
  // An isolated value survives and stays out of its neighbours' means.
  std::vector<uint16_t> field(9 * 9, 100), out(field.size());
  field[4 * 9 + 4] = 5000;
  ASSERT_TRUE(TwoStepBilateral<uint16_t>(out.data(), field.data(), 9, 9, 1000, 3));
  EXPECT_EQ(out, field);
  // A difference equal to the range does not qualify.
  std::vector<uint16_t> pair(7 * 7, 100);
  for (int y = 0; y < 7; ++y) pair[y * 7 + 6] = 1100;
  std::vector<uint16_t> pairOut(pair.size());
  TwoStepBilateral<uint16_t>(pairOut.data(), pair.data(), 7, 7, 1000, 3);
  EXPECT_EQ(pairOut, pair);
  // Means: 1 and 2 give 1 (uint16), -1 and -2 give -1 (int16), 1 and 2 give 1.5 (float).
  auto halves = []<typename T>(T a, T b) {
    std::vector<T> img(7 * 7);
    for (int i = 0; i < 49; ++i) img[i] = (i % 7) < 3 ? a : b;  // columns 0..2 a, 3..6 b
    std::vector<T> o(img.size());
    TwoStepBilateral<T>(o.data(), img.data(), 7, 7, 1e6, 3);
    return o[0];  // window columns 0..3: three a and one b
  };
  EXPECT_EQ(halves(uint16_t{1}, uint16_t{5}), 2);  // (1+1+1+5)/4
  EXPECT_EQ(halves(int16_t{-1}, int16_t{-2}), -1);  // -5/4 truncates toward zero
  EXPECT_FLOAT_EQ(halves(1.0f, 3.0f), 1.5f);
}

TEST(TwoStepBilateral, NonFiniteSourceValuesGiveZeroAndJoinNoMean) {
  std::vector<float> img(8 * 8, 10.0f), out(img.size());
  img[3 * 8 + 3] = NAN;
  img[5 * 8 + 6] = INFINITY;
  ASSERT_TRUE(TwoStepBilateral<float>(out.data(), img.data(), 8, 8, 100, 3));
  EXPECT_EQ(out[3 * 8 + 3], 0.0f);
  EXPECT_EQ(out[5 * 8 + 6], 0.0f);
  // Row neighbours average only the finite values; the zeros left at the two positions
  // do join the column means of the second pass.
  EXPECT_EQ(out[3 * 8 + 2], 10.0f);
  EXPECT_EQ(out[0 * 8 + 3], 7.5f);  // rows 0..3 of column 3: 10, 10, 10 and the 0
  EXPECT_EQ(out[0], 10.0f);
  EXPECT_EQ(out, Reference(img, 8, 8, 100, 3));
}

TEST(TwoStepBilateral, RadiusBeyondTheColumnBufferIsRefused) {
  std::vector<uint16_t> img(40 * 40, 9), out(img.size(), 1);
  EXPECT_FALSE(TwoStepBilateral<uint16_t>(out.data(), img.data(), 40, 40, 100, 9));
  EXPECT_EQ(out, std::vector<uint16_t>(img.size(), 1));
  EXPECT_TRUE(TwoStepBilateral<uint16_t>(out.data(), img.data(), 40, 40, 100, kBilateralMaxRadius));
  EXPECT_EQ(out, img);
  EXPECT_TRUE(TwoStepBilateral<uint16_t>(out.data(), img.data(), 0, 0, 100, 3));
}

}  // namespace
}  // namespace zvk::ir
