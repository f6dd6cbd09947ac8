// Masked statistics of a 1280 x 1024 frame (uint16 counts and float temperatures): the
// image form of GetStats, which gives mean, deviation, extremes with positions and the
// bounding box in one pass, beside OpenCV's meanStdDev followed by minMaxLoc with the same
// mask (two passes; OpenCV gives no bounding box, raw extremes or status exclusion), and
// memcpy of half the bytes the statistics read (frame plus mask), cut into the statistics'
// bands of 65536 pixels. Each timed beside the others (ratios x_memcpy and x_cv), on the
// default threads and on one thread; hot (one frame reused) and cold (frames rotating
// through more memory than the last-level cache holds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/Stats.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth, kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;
constexpr size_t kBandPixels = 65536;  // the statistics' task size

template <typename T>
constexpr zvk::EDataType kType = std::is_same_v<T, float> ? zvk::Flt32 : zvk::UInt16;

enum EArray { kImage, kMask, kCopyFrom, kCopyTo };

template <typename T>
void BM_GetStats(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = kPixels * (sizeof(T) + 1);
  const size_t copy = SameBytes(read, 0);
  CBufferSlots slots(cold, {kPixels * sizeof(T), kPixels, copy, copy});
  std::vector<T> image(kPixels);
  std::vector<uint8_t> mask(kPixels);
  for (size_t i = 0; i < kPixels; ++i) {
    const int x = int(i % kWidth), y = int(i / kWidth);
    const unsigned noise = unsigned((x * 2654435761u) ^ (y * 40503u)) >> 26;
    image[i] = static_cast<T>(6000 + (x * 3000) / kWidth + (y * 1000) / kHeight + noise);
    // An ellipse ROI over most of the frame.
    const double dx = (x - 640.0) / 560.0, dy = (y - 512.0) / 450.0;
    mask[i] = dx * dx + dy * dy <= 1.0;
  }
  slots.Fill(kImage, image);
  slots.Fill(kMask, mask);
  zvk::reduce::CStats stats;
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::GetStats(stats,
                              {kType<T>, slots.at(s, kImage), kWidth, kHeight, 1, kWidth * sizeof(T),
                               kPixels * sizeof(T)},
                              {zvk::UInt8, slots.at(s, kMask), kWidth, kHeight, 1, kWidth, kPixels}, {});
        benchmark::DoNotOptimize(stats);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels, kBandPixels),
       {"cv", [&](size_t s) {
          const cv::Mat img(kHeight, kWidth, std::is_same_v<T, float> ? CV_32F : CV_16U, slots.at(s, kImage));
          const cv::Mat roi(kHeight, kWidth, CV_8U, slots.at(s, kMask));
          cv::Scalar mean, dev;
          double lo = 0, hi = 0;
          cv::Point loAt, hiAt;
          cv::meanStdDev(img, mean, dev, roi);
          cv::minMaxLoc(img, &lo, &hi, &loAt, &hiAt, roi);
          benchmark::DoNotOptimize(mean);
          benchmark::DoNotOptimize(hi);
        }}},
      read);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK(BM_GetStats<uint16_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<float>)->Apply(HotColdThreads);

}  // namespace
