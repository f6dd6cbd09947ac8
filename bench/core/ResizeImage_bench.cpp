// ResizeImage against OpenCV's resize with the matching interpolation, on a 1280 x 1024
// RGB picture scaled down to 640 x 512 and up to 1920 x 1536, each timed beside cv::resize
// and a memcpy of the same bytes (source read plus destination written, halved) on the same
// threads, hot and cold. The work is the same but for the sampling grid: ResizeImage puts
// the first and last destination pixels on the source's edges, OpenCV puts pixel centres on
// a common grid, and OpenCV's cubic has a = -0.75 where ResizeImage's Catmull-Rom has -0.5.
// The portable loops alone are timed beside the vector kernels, hot.

#include "zvk/ResizeImage.h"

#include "ResizeImageRows.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchBeside.h"
#include "BenchThreads.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr int kInterpolation[] = {cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC};

std::vector<uint8_t> Picture() {
  std::vector<uint8_t> bytes(size_t{kWidth} * kHeight * 3);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  return bytes;
}

zvk::TypedImageView View(void* data, int width, int height) {
  const uint64_t stride = uint64_t(width) * 3;
  return {zvk::RGB24, data, uint64_t(width), uint64_t(height), 1, stride, stride * height};
}

enum EArray { kSrc, kDst, kCopyFrom, kCopyTo, kCvDst };

void BM_ResizeImage(benchmark::State& state) {
  const int mode = int(state.range(0));
  const int width = int(state.range(1)), height = int(state.range(2));
  const bool cold = state.range(3) != 0;
  const CBenchThreads threads(state.range(4));
  const size_t read = size_t{kWidth} * kHeight * 3, written = size_t(width) * height * 3;
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, written, copy, copy, written});
  slots.Fill(kSrc, Picture());
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::ResizeImage(View(slots.at(s, kSrc), kWidth, kHeight), View(slots.at(s, kDst), width, height), mode);
      },
      {{"cv", [&](size_t s) {
          const cv::Mat src(kHeight, kWidth, CV_8UC3, slots.at(s, kSrc));
          cv::Mat dst(height, width, CV_8UC3, slots.at(s, kCvDst));
          cv::resize(src, dst, dst.size(), 0, 0, kInterpolation[mode]);
        }},
       MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, size_t(width) * height)},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(4)));
}

// The portable loops against the vector kernels, hot, on the default threads.
void BM_ResizeImagePortable(benchmark::State& state) {
  const int mode = int(state.range(0));
  const int width = int(state.range(1)), height = int(state.range(2));
  CBufferSlots slots(false, {size_t{kWidth} * kHeight * 3, size_t(width) * height * 3});
  slots.Fill(kSrc, Picture());
  const auto resize = [&](bool portable) {
    return [&, portable](size_t s) {
      zvk::resize::UsePortableKernelsOnly(portable);
      zvk::ResizeImage(View(slots.at(s, kSrc), kWidth, kHeight), View(slots.at(s, kDst), width, height), mode);
      zvk::resize::UsePortableKernelsOnly(false);
    };
  };
  RunBeside(state, slots, resize(true), {{"vector", resize(false)}});
}

void SizesHotColdThreads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "w", "h", "cold", "threads"});
  for (int mode = 0; mode < 3; ++mode)
    for (const auto& [w, h] : {std::pair{640, 512}, std::pair{1920, 1536}})
      for (int cold : {0, 1})
        for (int threads : {0, 1}) b->Args({mode, w, h, cold, threads});
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "w", "h"});
  for (int mode = 0; mode < 3; ++mode) {
    b->Args({mode, 640, 512});
    b->Args({mode, 1920, 1536});
  }
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ResizeImage)->Apply(SizesHotColdThreads);
BENCHMARK(BM_ResizeImagePortable)->Apply(Sizes);

}  // namespace
