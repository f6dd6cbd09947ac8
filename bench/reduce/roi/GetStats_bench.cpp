// Masked statistics of a 1280 x 1024 frame of every element type that has statistics
// (uint16 counts and float temperatures the common ones): the image form of GetStats, which gives mean, deviation, extremes with positions and the
// bounding box in one pass, beside OpenCV's meanStdDev followed by minMaxLoc with the same
// mask (two passes; OpenCV gives no bounding box, raw extremes or status exclusion, and has
// no uint32 or int64 matrices, whose runs have no cv ratio), and
// memcpy of half the bytes the statistics read (frame plus mask), cut into the statistics'
// bands of 65536 pixels. Each timed beside the others (ratios x_memcpy and x_cv), on the
// default threads and on one thread; hot (one frame reused) and cold (frames rotating
// through more memory than the last-level cache holds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/ElementTypes.h"
#include "zvk/reduce/Stats.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth, kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;
constexpr size_t kBandPixels = 65536;  // the statistics' task size

template <typename T>
constexpr zvk::EDataType kType = zvk::reduce::kElementCode<T>;

// OpenCV's matrix type of T; -1 where it has none.
template <typename T>
constexpr int kCvType = std::is_same_v<T, int8_t>     ? CV_8S
                        : std::is_same_v<T, uint8_t>  ? CV_8U
                        : std::is_same_v<T, int16_t>  ? CV_16S
                        : std::is_same_v<T, uint16_t> ? CV_16U
                        : std::is_same_v<T, int32_t>  ? CV_32S
                        : std::is_same_v<T, float>    ? CV_32F
                        : std::is_same_v<T, double>   ? CV_64F
                                                      : -1;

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
    // 8-bit frames get the same scene at a 40th of its level.
    const int level = 6000 + (x * 3000) / kWidth + (y * 1000) / kHeight + int(noise);
    image[i] = static_cast<T>(sizeof(T) == 1 ? level / 40 - (std::is_signed_v<T> ? 128 : 0) : level);
    // An ellipse ROI over most of the frame.
    const double dx = (x - 640.0) / 560.0, dy = (y - 512.0) / 450.0;
    mask[i] = dx * dx + dy * dy <= 1.0;
  }
  slots.Fill(kImage, image);
  slots.Fill(kMask, mask);
  zvk::reduce::CStats stats;
  std::vector<SBeside> beside = {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels, kBandPixels)};
  if constexpr (kCvType<T> >= 0)
    beside.push_back({"cv", [&](size_t s) {
                        const cv::Mat img(kHeight, kWidth, kCvType<T>, slots.at(s, kImage));
                        const cv::Mat roi(kHeight, kWidth, CV_8U, slots.at(s, kMask));
                        cv::Scalar mean, dev;
                        double lo = 0, hi = 0;
                        cv::Point loAt, hiAt;
                        cv::meanStdDev(img, mean, dev, roi);
                        cv::minMaxLoc(img, &lo, &hi, &loAt, &hiAt, roi);
                        benchmark::DoNotOptimize(mean);
                        benchmark::DoNotOptimize(hi);
                      }});
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::GetStats(stats,
                              {kType<T>, slots.at(s, kImage), kWidth, kHeight, 1, kWidth * sizeof(T),
                               kPixels * sizeof(T)},
                              {zvk::UInt8, slots.at(s, kMask), kWidth, kHeight, 1, kWidth, kPixels}, {});
        benchmark::DoNotOptimize(stats);
      },
      std::move(beside),
      read);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK(BM_GetStats<int8_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<uint8_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<int16_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<uint16_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<int32_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<uint32_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<int64_t>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<float>)->Apply(HotColdThreads);
BENCHMARK(BM_GetStats<double>)->Apply(HotColdThreads);

}  // namespace
