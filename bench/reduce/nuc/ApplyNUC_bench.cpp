// Correction of a 1280 x 1024 frame, uint16 into uint16 (the live path: gain, offset and the
// default clamp to 14 bits) and uint16 into float, timed beside a memcpy of the same bytes
// (source, gains and offsets read plus the frame written, halved) on the same threads, and
// beside the OpenCV calls that do the same arithmetic (multiply, add, convert, and for
// uint16 the clamp, each a pass of its own), hot and cold.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/ApplyNUC.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;

// Arrays of one slot.
enum EArray { kSrc, kGain, kOffset, kDst, kCopyFrom, kCopyTo, kCvProduct, kCvDst };

template <typename TOut>
void Correct(benchmark::State& state) {
  constexpr bool kToU16 = sizeof(TOut) == 2;
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = kPixels * (2 + 4 + 2), written = kPixels * sizeof(TOut);
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {kPixels * 2, kPixels * 4, kPixels * 2, written, copy, copy, kPixels * 4, written});
  std::vector<uint16_t> src(kPixels);
  std::vector<float> gain(kPixels);
  std::vector<short> offset(kPixels);
  for (size_t i = 0; i < kPixels; ++i) {
    src[i] = static_cast<uint16_t>((i * 2654435761u) >> 18);
    gain[i] = 0.9f + static_cast<float>(i % 97) * 0.002f;
    offset[i] = static_cast<short>(int(i % 61) - 30);
  }
  slots.Fill(kSrc, src);
  slots.Fill(kGain, gain);
  slots.Fill(kOffset, offset);
  const zvk::EDataType outType = kToU16 ? zvk::UInt16 : zvk::Flt32;
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::ApplyNUC({slots.at(s, kDst), outType}, {slots.at(s, kSrc), zvk::UInt16},
                              static_cast<unsigned int>(kPixels), slots.at<float>(s, kGain),
                              slots.at<short>(s, kOffset), nullptr, kToU16, 0, 16383);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
       {"cv", [&](size_t s) {
          const cv::Mat in(kHeight, kWidth, CV_16U, slots.at(s, kSrc));
          const cv::Mat g(kHeight, kWidth, CV_32F, slots.at(s, kGain));
          const cv::Mat o(kHeight, kWidth, CV_16S, slots.at(s, kOffset));
          if constexpr (kToU16) {
            cv::Mat product(kHeight, kWidth, CV_32F, slots.at(s, kCvProduct));
            cv::Mat out(kHeight, kWidth, CV_16U, slots.at(s, kCvDst));
            cv::multiply(in, g, product, 1.0, CV_32F);
            cv::add(product, o, product, cv::noArray(), CV_32F);
            product.convertTo(out, CV_16U);  // saturates, so the clamp to 14 bits is one more pass
            cv::min(out, 16383, out);
          } else {
            cv::Mat out(kHeight, kWidth, CV_32F, slots.at(s, kCvDst));
            cv::multiply(in, g, out, 1.0, CV_32F);
            cv::add(out, o, out, cv::noArray(), CV_32F);
          }
        }}},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

void BM_ApplyNUC_U16toU16(benchmark::State& state) { Correct<uint16_t>(state); }
void BM_ApplyNUC_U16toF32(benchmark::State& state) { Correct<float>(state); }

BENCHMARK(BM_ApplyNUC_U16toU16)->Apply(HotColdThreads);
BENCHMARK(BM_ApplyNUC_U16toF32)->Apply(HotColdThreads);

}  // namespace
