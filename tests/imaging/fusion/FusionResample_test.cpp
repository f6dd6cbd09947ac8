// The fusion's resampling against OpenCV's resize and warps, on the same grids.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "fusion/FusionResample.h"

namespace zvk::ir::fusion {
namespace {

// A smooth picture with some texture, so that interpolation differences stay visible
// but are not dominated by hard edges.
cv::Mat Picture(int w, int h, int channels) {
  cv::Mat m(h, w, channels == 1 ? CV_8UC1 : CV_8UC3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < channels; ++k)
        m.ptr<uint8_t>(y)[x * channels + k] = static_cast<uint8_t>((x * (3 + k) + y * (5 - k) + (x * y) % 17) & 0xFF);
  return m;
}

SPlane PlaneOf(cv::Mat& m) {
  return {m.data, static_cast<uint64_t>(m.cols), static_cast<uint64_t>(m.rows), m.step[0], m.channels()};
}

int MaxDifference(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat d;
  cv::absdiff(a, b, d);
  double worst = 0;
  cv::minMaxLoc(d.reshape(1), nullptr, &worst);
  return static_cast<int>(worst);
}

struct SSizes {
  int sw, sh, dw, dh;
};
// Up, down, mixed and non-integer ratios; an exact halving is left out, where OpenCV
// switches its linear resize to area averaging.
constexpr SSizes kSizes[] = {{40, 30, 97, 71}, {97, 71, 40, 30}, {64, 48, 50, 90}, {33, 17, 33, 17}, {5, 3, 1, 1}};

TEST(FusionResample, NearestMatchesOpenCvExactly) {
  for (int channels : {1, 3})
    for (const SSizes& s : kSizes) {
      SCOPED_TRACE(testing::Message() << channels << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh);
      cv::Mat src = Picture(s.sw, s.sh, channels), want, got(s.dh, s.dw, src.type());
      cv::resize(src, want, cv::Size(s.dw, s.dh), 0, 0, cv::INTER_NEAREST);
      ResizeNearest(PlaneOf(src), PlaneOf(got));
      EXPECT_EQ(MaxDifference(got, want), 0);
    }
}

TEST(FusionResample, BilinearIsWithinOneLevelOfOpenCv) {
  for (int channels : {1, 3})
    for (const SSizes& s : kSizes) {
      SCOPED_TRACE(testing::Message() << channels << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh);
      cv::Mat src = Picture(s.sw, s.sh, channels), want, got(s.dh, s.dw, src.type());
      cv::resize(src, want, cv::Size(s.dw, s.dh), 0, 0, cv::INTER_LINEAR);
      ResizeBilinear(PlaneOf(src), PlaneOf(got));
      EXPECT_LE(MaxDifference(got, want), 1);
    }
}

// The resize with each value by the per-pixel formula: sample x_src = (x + 0.5) * n / m - 0.5
// with the edges clamped, two horizontal interpolations in float, one vertical, rounded
// half away from zero. The vector rows and the rows shared between destination rows must
// give these bytes.
uint8_t FormulaValue(const cv::Mat& src, int x, int y, int k, int dw, int dh) {
  auto tap = [](int i, int n, int m, int& first, int& second, float& weight) {
    const double f = (i + 0.5) * n / m - 0.5;
    double base = std::floor(f);
    weight = static_cast<float>(f - base);
    if (base < 0) base = 0, weight = 0;
    first = static_cast<int>(base);
    if (first >= n - 1) first = n - 1, weight = 0;
    second = std::min(first + 1, n - 1);
  };
  int x0, x1, y0, y1;
  float wx, wy;
  tap(x, src.cols, dw, x0, x1, wx);
  tap(y, src.rows, dh, y0, y1, wy);
  const int ch = src.channels();
  auto at = [&](int sx, int sy) { return src.ptr<uint8_t>(sy)[sx * ch + k]; };
  const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * wx;
  const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * wx;
  const float v = top + (bottom - top) * wy;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

TEST(FusionResample, BilinearGivesThePerPixelFormulasBytes) {
  constexpr SSizes kMore[] = {{130, 97, 101, 77}, {37, 23, 129, 61}, {3, 2, 17, 9}, {1, 1, 4, 3}};
  for (int channels : {1, 3})
    for (const SSizes& s : {kSizes[0], kSizes[1], kSizes[2], kSizes[3], kSizes[4], kMore[0], kMore[1], kMore[2], kMore[3]}) {
      SCOPED_TRACE(testing::Message() << channels << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh);
      cv::Mat src = Picture(s.sw, s.sh, channels), got(s.dh, s.dw, src.type());
      ResizeBilinear(PlaneOf(src), PlaneOf(got));
      int wrong = 0;
      for (int y = 0; y < s.dh; ++y)
        for (int x = 0; x < s.dw; ++x)
          for (int k = 0; k < channels; ++k)
            wrong += got.ptr<uint8_t>(y)[x * channels + k] != FormulaValue(src, x, y, k, s.dw, s.dh);
      EXPECT_EQ(wrong, 0);
    }
}

// A crop is a plane whose stride is the whole picture's: the resize reads only the crop.
TEST(FusionResample, CropsReadOnlyTheirOwnPixels) {
  cv::Mat src = Picture(60, 40, 3);
  cv::Mat crop = src(cv::Rect(10, 5, 30, 20)).clone();
  cv::Mat a(17, 23, CV_8UC3), b(17, 23, CV_8UC3);
  SPlane view = PlaneOf(src);
  view.data += 5 * src.step[0] + 10 * 3;
  view.width = 30;
  view.height = 20;
  ResizeBilinear(view, PlaneOf(a));
  ResizeBilinear(PlaneOf(crop), PlaneOf(b));
  EXPECT_EQ(MaxDifference(a, b), 0);
}

TEST(FusionResample, WarpsFollowOpenCvsInverseMapping) {
  struct SCase {
    const char* name;
    double m[9];
    bool perspective;
  };
  const SCase cases[] = {
      {"shift", {1, 0, 7.25, 0, 1, -3.5, 0, 0, 1}, false},
      {"rotate and scale up", {1.8, 0.3, 4, -0.25, 1.9, 10, 0, 0, 1}, false},
      {"perspective", {1.9, 0.1, 2, 0.05, 2.1, 3, 0.0004, 0.0006, 1}, true},
  };
  for (int channels : {1, 3})
    for (const SCase& c : cases) {
      SCOPED_TRACE(testing::Message() << channels << " " << c.name);
      cv::Mat src = Picture(64, 48, channels), want, got(96, 128, src.type());
      if (c.perspective) {
        cv::warpPerspective(src, want, cv::Mat(3, 3, CV_64F, const_cast<double*>(c.m)), got.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar::all(0));
      } else {
        cv::warpAffine(src, want, cv::Mat(2, 3, CV_64F, const_cast<double*>(c.m)), got.size(), cv::INTER_LINEAR,
                       cv::BORDER_CONSTANT, cv::Scalar::all(0));
      }
      ASSERT_TRUE(Warp(PlaneOf(src), PlaneOf(got), c.m, c.perspective));
      // OpenCV snaps positions to 1/32 pixel; on this picture that moves a level or two,
      // and at the picture's edge, where black enters, a few more.
      cv::Mat d;
      cv::absdiff(got, want, d);
      const double mean = cv::mean(d.reshape(1))[0];
      EXPECT_LT(mean, 0.6);
      cv::Mat inner = d(cv::Rect(8, 8, 112, 80)).clone();
      int far = 0;
      for (int y = 0; y < inner.rows; ++y)
        for (int x = 0; x < inner.cols * channels; ++x) far += inner.ptr<uint8_t>(y)[x] > 8 ? 1 : 0;
      EXPECT_LT(far, inner.rows * inner.cols * channels / 100);
    }
}

TEST(FusionResample, TransformsWithoutInverseAreRefused) {
  cv::Mat src = Picture(8, 8, 1), dst(8, 8, CV_8UC1, cv::Scalar(9));
  const double singular[9] = {1, 2, 0, 2, 4, 0, 0, 0, 1};
  const double notFinite[9] = {1, 0, std::numeric_limits<double>::infinity(), 0, 1, 0, 0, 0, 1};
  const double flatPerspective[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(Warp(PlaneOf(src), PlaneOf(dst), singular, false));
  EXPECT_FALSE(Warp(PlaneOf(src), PlaneOf(dst), notFinite, false));
  EXPECT_FALSE(Warp(PlaneOf(src), PlaneOf(dst), flatPerspective, true));
  EXPECT_EQ(cv::countNonZero(dst != 9), 0);
}

}  // namespace
}  // namespace zvk::ir::fusion
