// Point and window filters: formulas, special values, settings and pass-through.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FilterTestSupport.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SpatialFilters.h"

namespace zvk::ir {
namespace {

using test::At;
using test::View;
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PointFilters, FormulasOnUint16AndFloat) {
  std::vector<uint16_t> u = {0, 1, 65535, 89};
  CGainImageFilter gain;
  // Output is float for uint16 input too, so 65535 * 2 = 131070 is kept and not saturated.
  gain.setGain(2.0f);
  auto out = gain.Process(View(u, 4, 1), nullptr);
  ASSERT_EQ(out.type, Flt32);
  EXPECT_EQ(At(out, 0), 0.0f);
  EXPECT_EQ(At(out, 1), 2.0f);
  EXPECT_EQ(At(out, 2), 131070.0f);

  CNaturalLogImageFilter log;
  EXPECT_EQ(At(log.Process(View(u, 4, 1), nullptr), 0), -kInf);
  CExponentialImageFilter exp;
  // The last pixel is 89: e^89 is about 4.5e38, above the largest float of about 3.4e38, while
  // e^88, about 1.7e38, still fits.
  EXPECT_EQ(At(exp.Process(View(u, 4, 1), nullptr), 3), kInf);
  std::vector<float> f = {88.0f, 89.0f, -1.0f, -0.0f};
  auto e = exp.Process(View(f, 4, 1), nullptr);
  EXPECT_TRUE(std::isfinite(At(e, 0)));
  EXPECT_EQ(At(e, 1), kInf);
  EXPECT_TRUE(std::isnan(At(log.Process(View(f, 4, 1), nullptr), 2)));

  CAbsoluteValueImageFilter abs;
  auto a = abs.Process(View(f, 4, 1), nullptr);
  EXPECT_EQ(At(a, 2), 1.0f);
  // The sign bit is checked because -0.0 == 0.0 would hide a sign that was kept.
  EXPECT_FALSE(std::signbit(At(a, 3)));
  EXPECT_FALSE(abs.isReversable());
  // The sign is lost going forward, so the reverse hands its argument back unchanged.
  EXPECT_EQ(abs.ReverseSingle(-3.0f), -3.0f);

  CPowerImageFilter pow;
  pow.setExponent(3);
  std::vector<float> p = {-2.0f, 0.0f};
  EXPECT_EQ(At(pow.Process(View(p, 2, 1), nullptr), 0), -8.0f);
  EXPECT_EQ(pow.ReverseSingle(8.0f), 2.0f);
  // The real cube root would be -2, but a negative base with a fractional exponent such as 1/3
  // gives NaN.
  EXPECT_TRUE(std::isnan(pow.ReverseSingle(-8.0f)));
  pow.setExponent(-2);
  EXPECT_EQ(At(pow.Process(View(p, 2, 1), nullptr), 1), kInf);

  CSquareRootImageFilter sqrt;
  EXPECT_TRUE(std::isnan(sqrt.ProcessSingle(-4.0f)));
  // The reverse is the square, so it accepts negative arguments although no square root produces
  // them.
  EXPECT_EQ(sqrt.ReverseSingle(-2.0f), 4.0f);
}

TEST(PointFilters, ZeroGainAndExponentAreNotReversible) {
  CGainImageFilter gain;
  CPowerImageFilter pow;
  EXPECT_TRUE(gain.isReversable());
  EXPECT_TRUE(pow.isReversable());
  // A gain of 0 maps every finite value to 0 and an exponent of 0 maps every value to 1, so the
  // input cannot be recovered.
  gain.setGain(0.0f);
  pow.setExponent(0);
  EXPECT_FALSE(gain.isReversable());
  EXPECT_FALSE(pow.isReversable());
  std::vector<float> f = {std::nanf(""), -7.0f};
  // pow(x, 0) is 1 even for NaN.
  EXPECT_EQ(At(pow.Process(View(f, 2, 1), nullptr), 0), 1.0f);
}

TEST(PointFilters, ChainMapsSingleValuesBothWays) {
  CGainImageFilter gain;
  COffsetImageFilter offset;
  gain.setGain(2.0f);
  offset.setOffset(3.0f);
  const float forward = offset.ProcessSingle(gain.ProcessSingle(5.0f));
  EXPECT_EQ(forward, 13.0f);
  // Reversal runs through the chain backwards: (13 - 3) / 2 = 5.
  EXPECT_EQ(gain.ReverseSingle(offset.ReverseSingle(forward)), 5.0f);
  offset.setOffset(-100.0f);
  EXPECT_EQ(offset.ProcessSingle(5.0f), -95.0f);
  EXPECT_EQ(offset.ReverseSingle(-95.0f), 5.0f);
}

TEST(PointFilters, ListenersOutputReuseAndPassThrough) {
  CGainImageFilter gain;
  int calls = 0;
  gain.changed().push_back([&] { ++calls; });
  // 1 and active are the defaults, and setting an equal value does not notify the listeners.
  gain.setGain(1.0f);
  gain.setActive(true);
  EXPECT_EQ(calls, 0);
  gain.setGain(std::nanf(""));
  // NaN never equals itself, so the second call counts as a change too; with setActive that makes
  // three.
  gain.setGain(std::nanf(""));
  gain.setActive(false);
  EXPECT_EQ(calls, 3);

  std::vector<uint16_t> a(6, 1), b(6, 2), c(12, 3);
  // The gain is inactive here, yet Process still writes to its own buffer; a pass-through would
  // return the different addresses of a and b. The buffer is reused, so a result must be read or
  // copied before the next call.
  const void* first = gain.Process(View(a, 3, 2), nullptr).data;
  EXPECT_EQ(gain.Process(View(b, 3, 2), nullptr).data, first);
  EXPECT_EQ(gain.Process(View(c, 4, 3), nullptr).width, 4u);

  std::vector<int16_t> s(4, 1);
  TypedImageView other{Int16, s.data(), 2, 2, 1, 4, 8};
  // Int16 is not a type this filter handles, so the input comes back as it is, with the same data
  // pointer.
  EXPECT_EQ(gain.Process(other, nullptr).data, s.data());
}

TEST(PointFilters, PaddedRowsAreReadRowByRow) {
  // Two rows of 3 values in rows of 5: the padding must not be read as pixels.
  std::vector<float> padded = {1, 2, 3, -99, -99, 4, 5, 6, -99, -99};
  // The row stride is 5 floats, 20 bytes, for 3 pixels. The output is packed, which is why the
  // loop below can index it straight through.
  TypedImageView v{Flt32, padded.data(), 3, 2, 1, 20, 40};
  COffsetImageFilter offset;
  auto out = offset.Process(v, nullptr);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(At(out, i), float(i + 1));
}

TEST(SpatialFilters, WindowAverageGaussianMedian) {
  std::vector<uint16_t> three(20, 3), nine(20, 9);
  CWindowAverageImageFilter avg;
  auto out = avg.Process(View(three, 5, 4), nullptr);
  ASSERT_EQ(out.type, UInt16);
  // Nine float weights of 1/9 may sum to slightly less than 1, so the result has to be rounded;
  // truncation could turn 3 into 2.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(test::AtU16(out, i), 3);
  out = avg.Process(View(nine, 5, 4), nullptr);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(test::AtU16(out, i), 9);

  // Sigma 0 is the identity now, not NaN weights.
  CGaussianImageFilter gauss;
  gauss.setSigma(0.0f);
  std::vector<float> f = {1, 5, 2, 8, 3, 7, 4, 6, 0};
  auto g = gauss.Process(View(f, 3, 3), nullptr);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(At(g, i), f[i]);
  gauss.setSigma(-0.85f);
  std::vector<float> neg(9);
  g = gauss.Process(View(f, 3, 3), nullptr);
  // Copied out because the next Process call reuses the buffer. The sign of sigma must make no
  // difference.
  std::copy_n(static_cast<float*>(g.data), 9, neg.begin());
  gauss.setSigma(0.85f);
  g = gauss.Process(View(f, 3, 3), nullptr);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(At(g, i), neg[i]);

  CMedianImageFilter median;
  std::vector<uint16_t> spike(25, 10);
  // Index 12 is the centre of the 5x5 frame. Its 3x3 window holds eight tens and one spike, so the
  // median is 10.
  spike[12] = 60000;
  auto m = median.Process(View(spike, 5, 5), nullptr);
  EXPECT_EQ(test::AtU16(m, 12), 10);
}

TEST(SpatialFilters, KernelSizesOutsideTheBuffersAreRefused) {
  CGaussianImageFilter gauss;
  CMedianImageFilter median;
  int calls = 0;
  gauss.changed().push_back([&] { ++calls; });
  // 4 and 2 are within the limit but even, which the Gaussian refuses. A refused size keeps the
  // old one and does not call the listeners.
  for (int size : {0, -1, 6, 7, 1000, 4, 2}) gauss.setKernelSize(size);
  EXPECT_EQ(gauss.kernelSize(), 3);
  EXPECT_EQ(calls, 0);
  gauss.setKernelSize(5);
  EXPECT_EQ(calls, 1);
  for (int size : {0, 6, 25}) median.setKernelSize(size);
  EXPECT_EQ(median.kernelSize(), 3);
  // Unlike the Gaussian, the median accepts an even size.
  median.setKernelSize(4);
  EXPECT_EQ(median.kernelSize(), 4);
}

TEST(SpatialFilters, TinyFramesAndOtherTypes) {
  CMedianImageFilter median;
  CWindowAverageImageFilter avg;
  median.setKernelSize(5);
  avg.setKernelSize(5);
  // The 5x5 window reaches two pixels past each edge, more than these frames can reflect in one
  // step.
  for (auto [w, h] : {std::pair{1, 1}, {2, 5}, {5, 2}}) {
    std::vector<float> f(size_t(w * h), 2.5f);
    EXPECT_EQ(At(median.Process(View(f, w, h), nullptr), 0), 2.5f);
    // The median picks an existing pixel and is exact, while the average sums 25 rounded products
    // and needs a tolerance.
    EXPECT_NEAR(At(avg.Process(View(f, w, h), nullptr), 0), 2.5f, 1e-5f);
  }
  std::vector<double> d(4, 1.0);
  TypedImageView dv{Flt64, d.data(), 2, 2, 1, 16, 32};
  EXPECT_EQ(avg.Process(dv).data, d.data());
  EXPECT_EQ(median.Process(dv, nullptr).data, d.data());
}

}  // namespace
}  // namespace zvk::ir
