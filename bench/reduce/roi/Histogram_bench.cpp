// Histogram of a 1280 x 1024 uint16 frame (the whole-image ROI, no mask) into 1024 classes
// over a fixed range, beside cv::calcHist of the frame with the same 1024 uniform bins over
// the same range, and memcpy of half the bytes the histogram reads and writes, cut into the
// same row bands. Every sample lies inside the range, so that calcHist, which drops samples
// outside its range where the histogram counts them in the end classes, does the same work.
// Each timed beside the others (ratios x_memcpy and x_cv), on the default threads and on
// one thread; hot (one frame reused) and cold (frames rotating through more memory than the
// last-level cache holds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/Histogram.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth, kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;
constexpr int kClasses = 1024;
constexpr float kMin = 2000.0f, kMax = 14000.0f;
constexpr size_t kBandPixels = 16384;  // the histogram's row bands

enum EArray { kImage, kCopyFrom, kCopyTo };

void BM_UpdateHistogram(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = kPixels * sizeof(uint16_t);
  const size_t written = kClasses * (sizeof(uint32_t) + sizeof(float));
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, copy, copy});
  // A warm scene with a gradient and noise, as a 14-bit camera gives it.
  std::vector<uint16_t> image(kPixels);
  for (size_t i = 0; i < kPixels; ++i) {
    const int x = int(i % kWidth), y = int(i / kWidth);
    image[i] = uint16_t(6000 + x * 3 + y * 2 + int((x * 2654435761u ^ y * 40503u) >> 24));
  }
  slots.Fill(kImage, image);
  std::vector<uint32_t> counts(kClasses);
  std::vector<float> centres(kClasses);
  cv::Mat hist;
  const int channels[] = {0}, sizes[] = {kClasses};
  const float range[] = {kMin, kMax};
  const float* ranges[] = {range};
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::UpdateHistogram({slots.at(s, kImage), zvk::UInt16}, kWidth, kHeight, nullptr, 0, counts.data(),
                                     centres.data(), true, kMin, kMax, kClasses);
        benchmark::DoNotOptimize(counts.data());
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels, kBandPixels),
       {"cv", [&](size_t s) {
          const cv::Mat img(kHeight, kWidth, CV_16U, slots.at(s, kImage));
          cv::calcHist(&img, 1, channels, cv::noArray(), hist, 1, sizes, ranges);
          benchmark::DoNotOptimize(hist.data);
        }}},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK(BM_UpdateHistogram)->Apply(HotColdThreads);

}  // namespace
