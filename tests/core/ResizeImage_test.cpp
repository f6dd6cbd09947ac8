#include "zvk/ResizeImage.h"

#include "ResizeImageReference.h"
#include "ResizeImageRows.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace zvk {
namespace {

// An owning image of `type` whose bytes all differ in a simple pattern.
TypedImage PatternImage(EDataType type, uint64_t width, uint64_t height) {
  TypedImage image;
  EXPECT_TRUE(image.Allocate(type, width, height));
  auto* bytes = static_cast<uint8_t*>(image.data);
  for (uint64_t i = 0; i < image.planeStride; ++i)
    bytes[i] = uint8_t(i * 29 + i / image.rowStride * 13);
  return image;
}

// One row of RGB pixels whose three channels all hold `values`.
TypedImage Row(const std::vector<uint8_t>& values) {
  TypedImage image;
  EXPECT_TRUE(image.Allocate(RGB24, values.size(), 1));
  for (size_t x = 0; x < values.size(); ++x)
    std::memset(static_cast<uint8_t*>(image.data) + 3 * x, values[x], 3);
  return image;
}

std::vector<uint8_t> RedOf(const TypedImage& image) {
  std::vector<uint8_t> red(image.width * image.height);
  for (uint64_t y = 0; y < image.height; ++y)
    for (uint64_t x = 0; x < image.width; ++x)
      red[y * image.width + x] = static_cast<uint8_t*>(image.data)[y * image.rowStride + 3 * x];
  return red;
}

TypedImage Resized(const TypedImage& src, uint64_t width, uint64_t height, int mode) {
  TypedImage dst;
  EXPECT_TRUE(dst.Allocate(RGB24, width, height));
  std::memset(dst.data, 0xEE, width * height * 3);
  ResizeImage(src.view(), dst.view(), mode);
  return dst;
}

TEST(ResizeImage, NearestTakesTheColumnAtTheSameFraction) {
  // u x W = 0, 2 and 4, the last clamped to 3.
  EXPECT_EQ(RedOf(Resized(Row({10, 20, 30, 40}), 3, 1, 0)), (std::vector<uint8_t>{10, 30, 40}));
  // One column samples the middle.
  EXPECT_EQ(RedOf(Resized(Row({10, 20, 30, 40}), 1, 1, 0)), (std::vector<uint8_t>{30}));
}

TEST(ResizeImage, BilinearEdgesAndTruncation) {
  const TypedImage src = Row({10, 21, 40, 91});
  const std::vector<uint8_t> out = RedOf(Resized(src, 5, 1, 1));
  // u = 0: x = -0.5 takes columns 0 and 1 half and half, 15.5 truncated.
  EXPECT_EQ(out.front(), 15);
  // u = 1: x = W - 0.5 clamps to the last column.
  EXPECT_EQ(out.back(), 91);
  // u = 0.5: x = 1.5, between 21 and 40.
  EXPECT_EQ(out[2], 30);
}

TEST(ResizeImage, BicubicOvershootIsClamped) {
  // Catmull-Rom rings around a step: below 0 before it and above 255 after it.
  const TypedImage step = Row({0, 0, 0, 0, 255, 255, 255, 255});
  const std::vector<uint8_t> out = RedOf(Resized(step, 29, 1, 2));
  double lowest = 1e9, highest = -1e9;
  for (int j = 0; j < 29; ++j) {
    const double x = double(j) / 28 * 8 - 0.5;
    const int ix = int(x);
    const double fx = x - std::floor(x);
    auto p = [&](int i) { return i < 4 ? 0.0 : 255.0; };
    const double v = CubicHermite(p(ix - 1), p(ix), p(ix + 1), p(ix + 2), fx);
    lowest = std::min(lowest, v), highest = std::max(highest, v);
    EXPECT_EQ(out[j], v <= 0 ? 0 : v >= 255 ? 255 : int(v)) << j;
  }
  EXPECT_LT(lowest, 0);
  EXPECT_GT(highest, 255);
}

TEST(ResizeImage, InterpolationHelpers) {
  EXPECT_DOUBLE_EQ(Lerp(10, 20, 0.25), 12.5);
  EXPECT_DOUBLE_EQ(CubicHermite(1, 2, 3, 4, 0), 2);
  EXPECT_DOUBLE_EQ(CubicHermite(1, 2, 3, 4, 1), 3);
  EXPECT_DOUBLE_EQ(CubicHermite(1, 2, 3, 4, 0.5), 2.5);  // exact on a straight line
  EXPECT_DOUBLE_EQ(CubicHermite(0, 0, 10, 10, 0.5), 5);
  const TypedImage src = PatternImage(RGB24, 6, 5);
  uint8_t sample[3] = {};
  // At a pixel centre the cubic passes through the pixel itself.
  SampleBicubic(src.view(), 2.5 / 6, 3.5 / 5, sample);
  EXPECT_EQ(std::memcmp(sample, static_cast<uint8_t*>(src.data) + 3 * src.rowStride + 2 * 3, 3), 0);
}

TEST(ResizeImage, LeavesTheDestinationAloneForWhatItCannotDo) {
  const TypedImage src = PatternImage(RGB24, 8, 8);
  const TypedImage grey = PatternImage(UInt8, 8, 8);
  TypedImage dst;
  ASSERT_TRUE(dst.Allocate(RGB24, 4, 4));
  TypedImage greyDst;
  ASSERT_TRUE(greyDst.Allocate(UInt8, 12, 4));
  TypedImageView emptySrc = src.view();
  emptySrc.width = 0;
  TypedImageView shortRows = src.view();
  shortRows.rowStride = 20;
  struct SCase {
    TypedImageView from, to;
    int mode;
  } cases[] = {{src.view(), dst.view(), 3},      {src.view(), dst.view(), -1},
               {grey.view(), dst.view(), 1},     {src.view(), greyDst.view(), 1},
               {emptySrc, dst.view(), 0},        {shortRows, dst.view(), 2}};
  for (const SCase& c : cases) {
    std::memset(c.to.data, 0x5A, c.to.height * c.to.rowStride);
    ResizeImage(c.from, c.to, c.mode);
    const auto* bytes = static_cast<const uint8_t*>(c.to.data);
    for (uint64_t i = 0; i < c.to.height * c.to.rowStride; ++i) ASSERT_EQ(bytes[i], 0x5A) << i;
  }
}

// A smooth test picture: every channel changes by at most about 1.6 levels a pixel.
TypedImage SmoothPicture(int width, int height) {
  TypedImage image;
  EXPECT_TRUE(image.Allocate(RGB24, width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        const double v = 128 + 60 * std::sin(x / 40.0 + c) * std::cos(y / 55.0 - c) +
                         50 * std::sin((x + 2 * y) / 90.0 + 2 * c);
        static_cast<uint8_t*>(image.data)[y * image.rowStride + 3 * x + c] = uint8_t(v);
      }
  return image;
}

TEST(ResizeImage, AgreesWithOpenCvOnSmoothPictures) {
  // This resampler puts the first and last destination pixels on the source's edges;
  // OpenCV puts pixel centres on a common grid. The interpolating modes' sample
  // positions differ by at most one source pixel, so on this picture (at most ~1.6
  // levels a pixel, the quantised picture itself steps by up to 2) values may differ by
  // about 2 for that shift, 1 for truncation against rounding, and a little for OpenCV's
  // cubic (a = -0.75, not -0.5): at most 4 levels. Nearest may pick a pixel up to two
  // rows or columns away: at most 5 levels. Both average below 1 level.
  const TypedImage src = SmoothPicture(320, 256);
  const cv::Mat srcMat(256, 320, CV_8UC3, src.data, src.rowStride);
  const int interpolation[] = {cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC};
  const int tolerance[] = {5, 4, 4};
  const std::pair<int, int> sizes[] = {{640, 512}, {160, 128}, {333, 201}, {1280, 1024}};
  for (int mode = 0; mode < 3; ++mode) {
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::to_string(mode) + ": " + std::to_string(width) + "x" + std::to_string(height));
      const TypedImage ours = Resized(src, width, height, mode);
      cv::Mat theirs;
      cv::resize(srcMat, theirs, cv::Size(width, height), 0, 0, interpolation[mode]);
      int largest = 0;
      double sum = 0;
      for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * 3; ++i) {
          const int d = std::abs(int(static_cast<uint8_t*>(ours.data)[y * ours.rowStride + i]) -
                                 int(theirs.ptr<uint8_t>(y)[i]));
          largest = std::max(largest, d);
          sum += d;
        }
      EXPECT_LE(largest, tolerance[mode]);
      EXPECT_LE(sum / (width * height * 3.0), 1.0);
    }
  }
}

// ---- Byte for byte against the per-pixel reference --------------------------------------

// Selects the portable loops or the vector kernels (where this processor has them) for
// the lifetime of the object.
class CKernelPath {
 public:
  explicit CKernelPath(bool portableOnly) { resize::UsePortableKernelsOnly(portableOnly); }
  ~CKernelPath() { resize::UsePortableKernelsOnly(false); }
  CKernelPath(const CKernelPath&) = delete;
  CKernelPath& operator=(const CKernelPath&) = delete;
};

// An RGB24 picture in a buffer that ends right after its last pixel, so that the address
// sanitizer catches any read past it; rows are `padding` bytes longer than their pixels.
struct SBufferImage {
  std::vector<uint8_t> bytes;
  TypedImageView view;
};

SBufferImage MakePicture(uint64_t width, uint64_t height, uint64_t padding, std::mt19937& random) {
  SBufferImage image;
  const uint64_t stride = 3 * width + padding;
  image.bytes.assign(stride * (height - 1) + 3 * width, 0xA5);
  // Patches of noise, of flat values and of 0 beside 255: flat patches put interpolated
  // values right next to whole numbers, where a change in how they are rounded shows, and
  // the extremes drive bicubic past 0..255.
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x)
      for (uint64_t c = 0; c < 3; ++c) {
        const uint64_t patch = (x / 6 + y / 5) % 4;
        uint8_t& byte = image.bytes[y * stride + 3 * x + c];
        const uint8_t flat = uint8_t(x / 6 * 37 + y / 5 * 101 + c * 50);
        byte = patch == 1 ? flat : patch == 2 ? ((x + y) % 2 ? 255 : 0) : uint8_t(random());
      }
  image.view = {RGB24, image.bytes.data(), width, height, 1, stride, image.bytes.size()};
  return image;
}

// Runs ResizeImage and the reference into two copies of a destination of `width` x
// `height` (rows `padding` bytes longer, every byte 0x5A first) and expects the same
// bytes everywhere, padding included. `dstType` overrides the destination's element type.
void ExpectSameAsReference(const TypedImageView& src, uint64_t width, uint64_t height,
                           uint64_t padding, int mode, EDataType dstType = RGB24) {
  const uint64_t stride = 3 * width + padding;
  std::vector<uint8_t> ours(stride * (height - 1) + 3 * width, 0x5A), theirs(ours);
  TypedImageView dst{dstType, ours.data(), width, height, 1, stride, ours.size()};
  ResizeImage(src, dst, mode);
  dst.data = theirs.data();
  test::ReferenceResizeImage(src, dst, mode);
  const auto differs = std::mismatch(ours.begin(), ours.end(), theirs.begin());
  ASSERT_TRUE(differs.first == ours.end())
      << "mode " << mode << ", " << src.width << "x" << src.height << " to " << width << "x"
      << height << ": byte " << (differs.first - ours.begin()) << " is " << int(*differs.first)
      << ", the reference has " << int(*differs.second);
}

TEST(ResizeImage, MatchesTheReferenceByteForByte) {
  struct SSize {
    uint64_t width, height;
  };
  // One-pixel rows and columns, odd sizes, shrinking and enlarging in either direction.
  const SSize sources[] = {{1, 1}, {1, 4}, {4, 1}, {2, 2},  {3, 5},
                           {5, 3}, {7, 7}, {16, 9}, {37, 23}, {64, 48}};
  const SSize targets[] = {{1, 1}, {1, 6}, {6, 1},   {2, 2},   {3, 3},
                           {5, 7}, {9, 4}, {31, 17}, {64, 48}, {129, 97}};
  std::mt19937 random(20240611);
  for (const bool portableOnly : {false, true}) {
    const CKernelPath path(portableOnly);
    SCOPED_TRACE(portableOnly ? "portable loops" : "vector kernels");
    for (const SSize& from : sources) {
      const SBufferImage src = MakePicture(from.width, from.height, from.width % 2 ? 5 : 0, random);
      for (const SSize& to : targets)
        for (int mode = -1; mode <= 3; ++mode)
          ASSERT_NO_FATAL_FAILURE(
              ExpectSameAsReference(src.view, to.width, to.height, to.height % 2 ? 7 : 0, mode));
    }
  }
}

TEST(ResizeImage, MatchesTheReferenceOnLargerPictures) {
  std::mt19937 random(7);
  const SBufferImage src = MakePicture(320, 256, 0, random);
  const SBufferImage narrow = MakePicture(3, 200, 1, random);
  for (const bool portableOnly : {false, true}) {
    const CKernelPath path(portableOnly);
    SCOPED_TRACE(portableOnly ? "portable loops" : "vector kernels");
    for (int mode = 0; mode <= 2; ++mode) {
      for (const auto& [width, height] : {std::pair<uint64_t, uint64_t>{640, 512}, {160, 128},
                                          {333, 201}, {321, 255}, {1000, 2}})
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(src.view, width, height, 0, mode));
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(narrow.view, 17, 41, 3, mode));
    }
  }
}

// Shrinking bilinear resizes go through the float kernel, which hands the values next to a
// whole number to the formula and pairs destination rows: random sizes (odd row counts,
// widths either way, strides with padding) over noise, flat patches and 0 beside 255 must
// still give the formula's bytes.
TEST(ResizeImage, ShrinkingBilinearMatchesTheReferenceOverRandomSizes) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 40; ++round) {
    const uint64_t width = 8 + random() % 400, height = 3 + random() % 90;
    const SBufferImage src = MakePicture(width, height, round % 3, random);
    const uint64_t toWidth = 1 + random() % (width + width / 2), toHeight = 1 + random() % (height - 1);
    for (const bool portableOnly : {false, true}) {
      const CKernelPath path(portableOnly);
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(src.view, toWidth, toHeight, round % 2, 1));
    }
  }
}

// Column tables are kept for the widths last used and shared between threads: threads
// resizing between more pairs of widths than are kept, at once and over and over, must
// each get their own widths' bytes.
TEST(ResizeImage, ThreadsResizingBetweenManyWidthsGetTheirOwnBytes) {
  std::mt19937 random(11);
  const SBufferImage src = MakePicture(97, 61, 0, random);
  const SBufferImage other = MakePicture(120, 61, 0, random);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 60; ++round) {
        // Two sources and three widths: six pairs, taken in another order by each thread.
        const SBufferImage& from = (round + t) % 2 ? src : other;
        const uint64_t width = 7 + uint64_t((round + t) / 2 % 3) * 40, height = round % 3 ? 11 : 80;
        for (int mode = 1; mode <= 2; ++mode) {
          std::vector<uint8_t> ours(3 * width * height), theirs(ours.size());
          TypedImageView dst{RGB24, ours.data(), width, height, 1, 3 * width, ours.size()};
          ResizeImage(from.view, dst, mode);
          dst.data = theirs.data();
          test::ReferenceResizeImage(from.view, dst, mode);
          if (ours != theirs) ++mismatches;
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(ResizeImage, RefusesWhatTheReferenceRefuses) {
  std::mt19937 random(3);
  const SBufferImage picture = MakePicture(9, 6, 0, random);
  // Every element type, as source and as destination: only RGB24 is resampled.
  for (uint32_t code = 0; code <= InvalidDataType + 1; ++code) {
    SCOPED_TRACE("type " + std::to_string(code));
    TypedImageView src = picture.view;
    src.type = EDataType(code);
    for (int mode = 0; mode <= 2; ++mode) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(src, 4, 5, 0, mode));
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(picture.view, 4, 5, 0, mode, EDataType(code)));
    }
  }
  // Views no resampler can read, each left as the reference leaves it.
  TypedImageView noData = picture.view, noWidth = picture.view, noHeight = picture.view;
  TypedImageView shortRows = picture.view, tooWide = picture.view;
  noData.data = nullptr;
  noWidth.width = 0;
  noHeight.height = 0;
  shortRows.rowStride = 3 * picture.view.width - 1;
  tooWide.width = uint64_t(1) << 31;  // refused before a byte is read
  tooWide.rowStride = 3 * tooWide.width;
  for (const TypedImageView& bad : {noData, noWidth, noHeight, shortRows, tooWide})
    for (int mode = 0; mode <= 2; ++mode)
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(bad, 4, 5, 0, mode));
}

}  // namespace
}  // namespace zvk
