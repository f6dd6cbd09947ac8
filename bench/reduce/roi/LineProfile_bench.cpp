// Thick profiles of a 1280 x 1024 float frame (the whole-image ROI, no mask): the mean of
// each column (horizontal) and of each row (vertical), beside cv::reduce of the frame to one
// row or one column with REDUCE_AVG into double sums, the same work (OpenCV has no mask and
// writes every column or row, where the profile also skips empty ones and writes ordinals),
// and memcpy of half the bytes the profile reads and writes, cut into the profile's row
// bands. One pass for the mean. Each timed beside the others (ratios x_memcpy and x_cv), on
// the default threads and on one thread; hot (one frame reused) and cold (frames rotating
// through more memory than the last-level cache holds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/LineProfile.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth, kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;
constexpr size_t kBandPixels = 65536;  // the profile's row bands

enum EArray { kImage, kCopyFrom, kCopyTo };

void BM_ThickProfileMean(benchmark::State& state, int direction) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t points = direction == 0 ? kWidth : kHeight;
  const size_t read = kPixels * sizeof(float);
  const size_t copy = SameBytes(read, points * 2 * sizeof(float));
  CBufferSlots slots(cold, {read, copy, copy});
  std::vector<float> image(kPixels);
  for (size_t i = 0; i < kPixels; ++i) {
    const int x = int(i % kWidth), y = int(i / kWidth);
    image[i] = 20.0f + float(x) * 0.01f + float(y) * 0.002f + float((x * 2654435761u ^ y * 40503u) >> 28) * 0.01f;
  }
  slots.Fill(kImage, image);
  std::vector<float> values, positions;
  cv::Mat reduced;
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::GetThickProfileData({zvk::Flt32, slots.at(s, kImage), kWidth, kHeight, 1, kWidth * 4, read}, {},
                                         0, values, positions, direction, zvk::reduce::kProfileMean);
        benchmark::DoNotOptimize(values.data());
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels, kBandPixels),
       {"cv", [&](size_t s) {
          const cv::Mat img(kHeight, kWidth, CV_32F, slots.at(s, kImage));
          cv::reduce(img, reduced, direction == 0 ? 0 : 1, cv::REDUCE_AVG, CV_64F);
          benchmark::DoNotOptimize(reduced.data);
        }}},
      read + points * 2 * sizeof(float));
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK_CAPTURE(BM_ThickProfileMean, horizontal, 0)->Apply(HotColdThreads);
BENCHMARK_CAPTURE(BM_ThickProfileMean, vertical, 1)->Apply(HotColdThreads);

}  // namespace
