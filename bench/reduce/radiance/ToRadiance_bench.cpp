// Whole 1280 x 1024 frames of uint16 counts converted into float radiance, on one thread (the
// kernels run on their caller's thread), for orders 1, 2, -2 (with a per-pixel offset
// frame) and 5 (the power-sum slow path), timed beside a memcpy of the same bytes (what the
// kernel reads plus what it writes, halved: 3 bytes a pixel, 7 with the offset frame) and
// beside OpenCV's Mat::convertTo(CV_32F, c1 s, c0 s) under cv::setNumThreads(1), hot and
// cold. convertTo forms the same sum as order 1 but in float with its own rounding, and
// nothing like the other orders; it is the nearest call OpenCV has. The index form converts
// a 100,000-pixel list of random positions of the frame beside a memcpy of its bytes (list,
// source elements and destination); OpenCV has no gather to set beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/ToRadiance.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;
constexpr size_t kListPixels = 100000;

const double kCoeffs[] = {-3.5, 0.0125, 2.5e-7, -1.5e-12, 3e-17, 1e-22};
constexpr double kScale = 1.0 / 0.87;

enum EArray { kSrc, kDst, kOffsets, kCopyFrom, kCopyTo, kCvDst };

std::vector<uint16_t> Counts() {
  std::vector<uint16_t> src(kPixels);
  std::mt19937 random(7);
  for (size_t i = 0; i < kPixels; ++i) src[i] = static_cast<uint16_t>(6000 + (i * 7) % 4000 + random() % 16);
  return src;
}

void BM_ToRadiance(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const int order = static_cast<int>(state.range(1));
  const bool offsetFrame = order == -2;
  const CBenchThreads threads(1);
  const size_t read = kPixels * (sizeof(uint16_t) + (offsetFrame ? sizeof(double) : 0));
  const size_t written = kPixels * sizeof(float);
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {kPixels * sizeof(uint16_t), written,
                            offsetFrame ? kPixels * sizeof(double) : 0, copy, copy, written});
  slots.Fill(kSrc, Counts());
  if (offsetFrame) slots.Fill(kOffsets, std::vector<double>(kPixels, 1000.0));
  RunBeside(
      state, slots,
      [&](size_t s) {
        const zvk::STypedData dst{slots.at(s, kDst), zvk::Flt32}, src{slots.at(s, kSrc), zvk::UInt16};
        if (offsetFrame)
          zvk::reduce::ToRadiance(dst, src, unsigned(kPixels), kCoeffs, order,
                                  slots.at<const double>(s, kOffsets), kScale);
        else
          zvk::reduce::ToRadiance(dst, src, unsigned(kPixels), kCoeffs, order, 0.0, kScale);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
       {"cv", [&](size_t s) {
          const cv::Mat in(kHeight, kWidth, CV_16U, slots.at(s, kSrc));
          cv::Mat out(kHeight, kWidth, CV_32F, slots.at(s, kCvDst));
          in.convertTo(out, CV_32F, kCoeffs[1] * kScale, kCoeffs[0] * kScale);
        }}},
      read + written);
  state.SetLabel(std::string(cold ? "cold" : "hot") + " 1t order " + std::to_string(order) +
                 (order > 4 ? " (slow path: pow)" : ""));
}

BENCHMARK(BM_ToRadiance)
    ->Name("BM_ToRadiance_U16toF32")
    ->ArgNames({"cold", "order"})
    ->ArgsProduct({{0, 1}, {1, 2, -2, 5}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ToRadianceIndexList(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const int order = static_cast<int>(state.range(1));
  const CBenchThreads threads(1);
  // What the list form moves: the list, one source element and one destination per entry.
  const size_t moved = kListPixels * (sizeof(unsigned) + sizeof(uint16_t) + sizeof(float));
  const size_t copy = SameBytes(moved, 0);
  enum { kFrame, kList, kOut, kFrom, kTo };
  CBufferSlots slots(cold, {kPixels * sizeof(uint16_t), kListPixels * sizeof(unsigned),
                            kListPixels * sizeof(float), copy, copy});
  slots.Fill(kFrame, Counts());
  std::vector<unsigned> list(kListPixels);
  std::mt19937 random(11);
  for (unsigned& j : list) j = unsigned(random() % kPixels);
  slots.Fill(kList, list);
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::ToRadiance(zvk::STypedData{slots.at(s, kOut), zvk::Flt32},
                                zvk::STypedData{slots.at(s, kFrame), zvk::UInt16},
                                slots.at<const unsigned>(s, kList), unsigned(kListPixels), kCoeffs,
                                order, 0.0, kScale);
      },
      {MemcpyBeside(slots, kFrom, kTo, copy, kListPixels)}, moved);
  state.SetLabel(std::string(cold ? "cold" : "hot") + " 1t order " + std::to_string(order));
}

BENCHMARK(BM_ToRadianceIndexList)
    ->Name("BM_ToRadiance_IndexList100k_U16toF32")
    ->ArgNames({"cold", "order"})
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
