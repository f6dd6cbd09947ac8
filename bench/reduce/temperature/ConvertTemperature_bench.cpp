// Whole 1280 x 1024 frames converted from Celsius to Fahrenheit, uint16 into float and float
// into float, timed beside a memcpy of the same bytes (what the conversion reads plus what it
// writes, halved: 3 bytes a pixel for uint16 -> float, 4 for float -> float) cut into the same
// ranges on the same threads, and beside OpenCV's Mat::convertTo(CV_32F, 1.8, 32), hot and
// cold, on the default threads and on one. convertTo computes x * 1.8 + 32 in float, not in
// double as the kernel must, so it does somewhat less work per pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/ConvertTemperature.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;

enum EArray { kSrc, kDst, kCopyFrom, kCopyTo, kCvDst };

template <typename TIn, zvk::EDataType kCode, int kCvType>
void BM_ConvertTemperature(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = kPixels * sizeof(TIn), written = kPixels * sizeof(float);
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, written, copy, copy, written});
  std::vector<TIn> src(kPixels);
  for (size_t i = 0; i < kPixels; ++i) src[i] = static_cast<TIn>(TIn(20) + static_cast<TIn>((i * 7) % 4000));
  slots.Fill(kSrc, src);
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::CMath::ConvertTemperature({slots.at(s, kDst), zvk::Flt32}, {slots.at(s, kSrc), kCode},
                                       unsigned(kPixels), zvk::Celsius, zvk::Fahrenheit);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
       {"cv", [&](size_t s) {
          const cv::Mat in(kHeight, kWidth, kCvType, slots.at(s, kSrc));
          cv::Mat out(kHeight, kWidth, CV_32F, slots.at(s, kCvDst));
          in.convertTo(out, CV_32F, 1.8, 32);
        }}},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK(BM_ConvertTemperature<uint16_t, zvk::UInt16, CV_16U>)
    ->Name("BM_ConvertTemperature_U16toF32")
    ->Apply(HotColdThreads);
BENCHMARK(BM_ConvertTemperature<float, zvk::Flt32, CV_32F>)
    ->Name("BM_ConvertTemperature_F32toF32")
    ->Apply(HotColdThreads);

}  // namespace
