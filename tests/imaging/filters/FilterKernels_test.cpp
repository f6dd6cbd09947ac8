// The window kernels against OpenCV on reflected borders, and their edge cases.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "zvk/imaging/FilterKernels.h"

namespace zvk::ir {
namespace {

// Builds seeded random images, runs them through convolution or median filtering and through
// OpenCV, and compares the results pixel by pixel; small hand-made images then pin the corner
// cases. In the comparisons a cv::Mat is laid over the source vector, so both libraries read the
// same memory. Weights are written into a plain float array first, and the convolution that
// follows must use the same kernel width and height. Images are row-major, with pixel (x, y) at y
// * w + x. The tests share no state.
template <typename T>
std::vector<T> RandomImage(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  // The upper bound keeps values within uint16_t (at most 65535), but int16_t would overflow.
  std::uniform_real_distribution<double> dist(0.0, 60000.0);
  std::vector<T> v(size_t(w) * size_t(h));
  for (T& x : v) x = T(dist(rng));
  return v;
}

TEST(FilterKernels, ConvolutionMatchesFilter2DOnFloat) {
  // In the 7x5 image with a 5x5 kernel only 3x1 pixels have a window fully inside, so this case
  // mostly tests the border.
  for (auto [w, h, k] : {std::tuple{64, 48, 3}, {64, 48, 5}, {7, 5, 5}, {17, 9, 3}}) {
    auto src = RandomImage<float>(w, h, 7);
    std::vector<float> dst(src.size());
    float kernel[25];
    GaussianBlurKernel(1.3f, kernel, k, k);
    Convolution(w, h, src.data(), dst.data(), kernel, k, k);
    cv::Mat in(h, w, CV_32F, src.data()), out;
    cv::filter2D(in, out, CV_32F, cv::Mat(k, k, CV_32F, kernel), cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    // Floats near 60000 are about 0.004 apart, so 0.02 allows roughly five steps of rounding
    // error.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_NEAR(dst[size_t(y * w + x)], out.at<float>(y, x), 0.02) << w << "x" << h << " k" << k;
  }
}

TEST(FilterKernels, GaussianAndBoxMatchOpenCV) {
  const int w = 80, h = 60;
  auto src = RandomImage<float>(w, h, 3);
  cv::Mat in(h, w, CV_32F, src.data());
  for (int k : {3, 5}) {
    float kernel[25];
    std::vector<float> dst(src.size());
    GaussianBlurKernel(0.85f, kernel, k, k);
    Convolution(w, h, src.data(), dst.data(), kernel, k, k);
    cv::Mat ref;
    cv::GaussianBlur(in, ref, cv::Size(k, k), 0.85, 0.85, cv::BORDER_REFLECT_101);
    for (int i = 0; i < w * h; ++i) ASSERT_NEAR(dst[size_t(i)], ref.at<float>(i / w, i % w), 0.05) << "gauss " << k;
    BoxBlurKernel(kernel, k, k);
    Convolution(w, h, src.data(), dst.data(), kernel, k, k);
    cv::blur(in, ref, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    for (int i = 0; i < w * h; ++i) ASSERT_NEAR(dst[size_t(i)], ref.at<float>(i / w, i % w), 0.05) << "box " << k;
  }
}

TEST(FilterKernels, Uint16BoxRoundsLikeOpenCVBlur) {
  const int w = 40, h = 30;
  auto src = RandomImage<uint16_t>(w, h, 11);
  cv::Mat in(h, w, CV_16U, src.data());
  for (int k : {3, 5}) {
    float kernel[25];
    BoxBlurKernel(kernel, k, k);
    std::vector<uint16_t> dst(src.size());
    Convolution(w, h, src.data(), dst.data(), kernel, k, k);
    cv::Mat ref;
    cv::blur(in, ref, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    // Single-precision sums may land on the other side of a .5 now and then.
    for (int i = 0; i < w * h; ++i) ASSERT_LE(std::abs(int(dst[size_t(i)]) - int(ref.at<uint16_t>(i / w, i % w))), 1);
  }
  // A flat frame keeps its value (truncation used to give 2 for 3).
  std::vector<uint16_t> flat(25, 3), out(25);
  float kernel[9];
  BoxBlurKernel(kernel, 3, 3);
  Convolution(5, 5, flat.data(), out.data(), kernel, 3, 3);
  for (uint16_t v : out) EXPECT_EQ(v, 3);
}

// cvType must describe T, because cv::Mat reinterprets the raw buffer. Equality can be exact here:
// with an odd window the median is one of the input samples, not a computed value.
template <typename T>
void ExpectMedianBlurInside(int cvType) {
  const int w = 50, h = 40;
  auto src = RandomImage<T>(w, h, 5);
  cv::Mat in(h, w, cvType, src.data());
  for (int k : {3, 5}) {
    std::vector<T> dst(src.size());
    MedianFilter(w, h, src.data(), dst.data(), k, k);
    cv::Mat ref;
    cv::medianBlur(in, ref, k);  // replicated borders: compare the interior only
    for (int y = k / 2; y < h - k / 2; ++y)
      for (int x = k / 2; x < w - k / 2; ++x) ASSERT_EQ(dst[size_t(y * w + x)], ref.at<T>(y, x)) << k;
  }
}

TEST(FilterKernels, MedianMatchesMedianBlurInside) {
  ExpectMedianBlurInside<uint16_t>(CV_16U);
  ExpectMedianBlurInside<float>(CV_32F);
}

TEST(FilterKernels, MedianNaNPlacementAndEvenWindow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One 3x3 image whose centre window is visited in the given order.
  auto centre = [](std::vector<float> v) {
    std::vector<float> out(9);
    MedianFilter(3, 3, v.data(), out.data(), 3, 3);
    return out[4];
  };
  // Both expectations need the NaN to keep its place among the ordered values. Here it stays
  // first, so index 4 of nan,1,2,3,4,... is 4; sorted to the end it would give 5. In the next case
  // it already sits at index 4 and is itself the result.
  EXPECT_EQ(centre({nan, 1, 2, 3, 4, 5, 6, 7, 8}), 4.0f);
  EXPECT_TRUE(std::isnan(centre({1, 2, 3, 4, nan, 5, 6, 7, 8})));
  // 2x2 window of (1,1) covers (0..1, 0..1): the third smallest.
  std::vector<uint16_t> img = {4, 1, 9, 3, 2, 9, 9, 9, 9}, out(9);
  // The window holds 4, 1, 3, 2, which sorts to 1, 2, 3, 4, and index 4 / 2 = 2 gives 3. A window
  // shifted right or down would pick up 9s.
  MedianFilter(3, 3, img.data(), out.data(), 2, 2);
  EXPECT_EQ(out[4], 3);
}

TEST(FilterKernels, BorderWindowAndTinyImages) {
  // Pixel (0,0) with a 3x3 window: (1,1) four times, (0,1) and (1,0) twice, (0,0) once.
  std::vector<float> img = {1000, 100, 0, 10, 1, 0, 0, 0, 0}, out(9);
  float delta[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Convolution(3, 3, img.data(), out.data(), delta, 3, 3);
  // Different magnitudes make each reflection count readable in the sum: 1000 + 200 + 20 + 4 =
  // 1224.
  EXPECT_EQ(out[0], 1000 + 2 * 100 + 2 * 10 + 4 * 1);
  // Images smaller than half the window come to no harm and stay finite.
  float box[25];
  BoxBlurKernel(box, 5, 5);
  for (auto [w, h] : {std::pair{1, 1}, {2, 7}, {7, 2}, {1, 9}, {3, 3}, {4, 4}}) {
    std::vector<uint16_t> u(size_t(w * h), 500), uo(u.size());
    Convolution(w, h, u.data(), uo.data(), box, 5, 5);
    // On a constant image any in-range pixel gives 500, so this checks the weights' sum and the
    // reads, not which pixel a reflection picks.
    for (uint16_t v : uo) EXPECT_EQ(v, 500) << w << "x" << h;
    MedianFilter(w, h, u.data(), uo.data(), 5, 5);
    for (uint16_t v : uo) EXPECT_EQ(v, 500) << w << "x" << h;
  }
  // A 0x0 kernel stores 0; a 1x1 unit kernel copies.
  std::vector<int16_t> s = {-5, 7, 32767, -32768}, d(4, 99);
  // The 99 prefill proves that the zeros are really written.
  Convolution(2, 2, s.data(), d.data(), delta, 0, 0);
  EXPECT_EQ(d, std::vector<int16_t>(4, 0));
  Convolution(2, 2, s.data(), d.data(), delta, 1, 1);
  EXPECT_EQ(d, s);
}

TEST(FilterKernels, GaussianWeightsAndSigmaZero) {
  float k[9];
  GaussianBlurKernel(0.85f, k, 3, 3);
  EXPECT_NEAR(k[0], 0.0625691f, 1e-6f);
  EXPECT_NEAR(k[1], 0.1250000f, 1e-6f);
  // The three distinct weights add up to one: 4 * 0.0625691 + 4 * 0.125 + 0.2497237.
  EXPECT_NEAR(k[4], 0.2497237f, 1e-6f);
  float neg[9];
  GaussianBlurKernel(-0.85f, neg, 3, 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(neg[i], k[i]);
  // Dividing by a zero sigma would be undefined, so the expected kernel is a single 1 in the
  // centre, which leaves an image unchanged.
  GaussianBlurKernel(0.0f, k, 3, 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], i == 4 ? 1.0f : 0.0f);
}

TEST(FilterKernels, BoxBlurRefusesMismatches) {
  std::vector<int16_t> a(20, 7), b(20, 0);
  // Rows take 5 * 2 = 10 bytes and the image 10 * 4 = 40.
  TypedImageView src{Int16, a.data(), 5, 4, 1, 10, 40}, dst{Int16, b.data(), 5, 4, 1, 10, 40};
  EXPECT_TRUE(BoxBlur(dst, src, 5));
  EXPECT_EQ(b[7], 7);
  // Clearing b lets the last check show that none of the refused calls wrote to it.
  std::fill(b.begin(), b.end(), 0);
  TypedImageView other = dst;
  other.width = 4;
  EXPECT_FALSE(BoxBlur(other, src, 5));
  TypedImageView u8s = src, u8d = dst;
  // Both types change together, so the refusal cannot come from source and destination types
  // differing.
  u8s.type = u8d.type = UInt8;
  EXPECT_FALSE(BoxBlur(u8d, u8s, 5));
  EXPECT_FALSE(BoxBlur(dst, src, 6));
  EXPECT_EQ(b, std::vector<int16_t>(20, 0));
}

}  // namespace
}  // namespace zvk::ir
