// Converting one 1280 x 1024 frame between element types, timed beside a memcpy of the same
// bytes (the source read plus the destination written, halved) cut into the same ranges on
// the same threads, and beside OpenCV's convertTo, hot and cold. convertTo rounds to nearest
// and saturates where ConvertArray truncates and keeps the low bits: the same traffic, a
// slightly different rule.

#include "zvk/ConvertArray.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdint>
#include <random>
#include <vector>

#include "BenchBeside.h"
#include "BenchThreads.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;

template <typename T>
struct TTraits;
template <>
struct TTraits<int8_t> {
  static constexpr zvk::EDataType kType = zvk::Int8;
  static constexpr int kCv = CV_8S;
};
template <>
struct TTraits<int16_t> {
  static constexpr zvk::EDataType kType = zvk::Int16;
  static constexpr int kCv = CV_16S;
};
template <>
struct TTraits<uint16_t> {
  static constexpr zvk::EDataType kType = zvk::UInt16;
  static constexpr int kCv = CV_16U;
};
template <>
struct TTraits<float> {
  static constexpr zvk::EDataType kType = zvk::Flt32;
  static constexpr int kCv = CV_32F;
};
template <>
struct TTraits<double> {
  static constexpr zvk::EDataType kType = zvk::Flt64;
  static constexpr int kCv = CV_64F;
};

// 14-bit counts, or float values of up to about 62500 in steps of 1/64.
template <typename S>
std::vector<S> SourceFrame() {
  std::vector<S> values(kPixels);
  std::mt19937 rng(7);
  for (S& v : values) {
    if constexpr (std::is_floating_point_v<S>)
      v = static_cast<S>(rng() % 4000000) / S(64);
    else
      v = static_cast<S>(rng() % 16384);
  }
  return values;
}

enum EArray { kSrc, kDst, kCopyFrom, kCopyTo, kCvDst };

template <typename D, typename S>
void BM_Convert(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const size_t read = kPixels * sizeof(S), written = kPixels * sizeof(D);
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, written, copy, copy, written});
  slots.Fill(kSrc, SourceFrame<S>());
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::ConvertArray({slots.at(s, kDst), TTraits<D>::kType}, {slots.at(s, kSrc), TTraits<S>::kType},
                          static_cast<uint32_t>(kPixels));
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
       {"cv", [&](size_t s) {
          const cv::Mat src(kHeight, kWidth, TTraits<S>::kCv, slots.at(s, kSrc));
          cv::Mat dst(kHeight, kWidth, TTraits<D>::kCv, slots.at(s, kCvDst));
          src.convertTo(dst, TTraits<D>::kCv);
        }}},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK(BM_Convert<float, uint16_t>)->Name("BM_ConvertUInt16ToFlt32")->Apply(HotColdThreads);
BENCHMARK(BM_Convert<uint16_t, float>)->Name("BM_ConvertFlt32ToUInt16")->Apply(HotColdThreads);
BENCHMARK(BM_Convert<int16_t, uint16_t>)->Name("BM_ConvertUInt16ToInt16")->Apply(HotColdThreads);
BENCHMARK(BM_Convert<double, uint16_t>)->Name("BM_ConvertUInt16ToFlt64")->Apply(HotColdThreads);
BENCHMARK(BM_Convert<double, float>)->Name("BM_ConvertFlt32ToFlt64")->Apply(HotColdThreads);
BENCHMARK(BM_Convert<int8_t, float>)->Name("BM_ConvertFlt32ToInt8")->Apply(HotColdThreads);

}  // namespace
