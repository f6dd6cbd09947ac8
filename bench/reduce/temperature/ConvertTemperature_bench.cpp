// Whole frames converted from Celsius to Fahrenheit: uint16 into float and float into float,
// beside memcpy of the same bytes on the same threads and OpenCV's Mat::convertTo(CV_32F,
// 1.8, 32), with its default threads and with one.
//
// Hot runs reuse one set of buffers (in cache after the first pass); cold runs rotate through
// enough sets to exceed the last-level cache, so each pass reads and writes memory.
//
// The memcpy yardstick moves the bytes the conversion reads plus those it writes, halved,
// since memcpy both reads and writes what it moves: 3 bytes per pixel for uint16 -> float,
// 4 for float -> float. It runs over the same ranges on the task scheduler's threads.
// OpenCV's convertTo computes x * 1.8 + 32 in float (single rounding differs), not in double
// as the kernel must, so it does somewhat less work per pixel.
#include <benchmark/benchmark.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "zvk/reduce/ConvertTemperature.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr size_t kPixels = size_t{kWidth} * kHeight;
// Rotating sets for the cold runs: 16 sets of at least 5 MiB source and 5 MiB destination
// are well beyond any last-level cache of the machines this runs on.
constexpr size_t kColdSets = 16;
constexpr size_t kGrain = 16384;  // as the kernels spread their work

size_t Sets(benchmark::State& state) { return state.range(0) != 0 ? kColdSets : 1; }

void Label(benchmark::State& state, size_t bytesMoved, const std::string& suffix = "") {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytesMoved));
  state.SetLabel(std::string(state.range(0) != 0 ? "cold " : "hot ") + std::to_string(kWidth) + "x" +
                 std::to_string(kHeight) + suffix);
}

template <typename T>
std::vector<std::vector<T>> Frames(size_t sets, T base) {
  std::vector<std::vector<T>> frames(sets, std::vector<T>(kPixels));
  for (size_t s = 0; s < sets; ++s)
    for (size_t i = 0; i < kPixels; ++i)
      frames[s][i] = static_cast<T>(base + static_cast<T>((i * 7 + s) % 4000));
  return frames;
}

void ParallelMemcpy(unsigned char* dst, const unsigned char* src, size_t bytes, size_t grainBytes) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, bytes, grainBytes),
                    [&](const tbb::blocked_range<size_t>& r) {
                      std::memcpy(dst + r.begin(), src + r.begin(), r.size());
                    });
}

// memcpy of (read + written) / 2 bytes per pixel, in ranges of the kernels' grain.
void BM_Memcpy(benchmark::State& state) {
  const size_t bytesPerPixel2 = size_t(state.range(1));  // twice the bytes per pixel moved
  const size_t bytes = kPixels * bytesPerPixel2 / 2;
  const size_t sets = Sets(state);
  std::vector<std::vector<unsigned char>> src(sets, std::vector<unsigned char>(bytes, 1));
  std::vector<std::vector<unsigned char>> dst(sets, std::vector<unsigned char>(bytes, 2));
  size_t k = 0;
  for (auto _ : state) {
    ParallelMemcpy(dst[k].data(), src[k].data(), bytes, kGrain * bytesPerPixel2 / 2);
    benchmark::DoNotOptimize(dst[k].data());
    benchmark::ClobberMemory();
    k = (k + 1) % sets;
  }
  Label(state, bytes);
}

template <typename TIn, zvk::EDataType kCode>
void BM_ConvertTemperature(benchmark::State& state) {
  const size_t sets = Sets(state);
  auto src = Frames<TIn>(sets, TIn(20));
  std::vector<std::vector<float>> dst(sets, std::vector<float>(kPixels));
  size_t k = 0;
  for (auto _ : state) {
    zvk::CMath::ConvertTemperature({dst[k].data(), zvk::Flt32}, {src[k].data(), kCode},
                                   unsigned(kPixels), zvk::Celsius, zvk::Fahrenheit);
    benchmark::DoNotOptimize(dst[k].data());
    benchmark::ClobberMemory();
    k = (k + 1) % sets;
  }
  Label(state, kPixels * (sizeof(TIn) + sizeof(float)) / 2);
}

template <typename TIn, int kCvType>
void BM_OpenCV_ConvertTo(benchmark::State& state) {
  const int previousThreads = cv::getNumThreads();
  if (state.range(1) != 0) cv::setNumThreads(1);
  const size_t sets = Sets(state);
  auto frames = Frames<TIn>(sets, TIn(20));
  std::vector<cv::Mat> src, dst;
  for (size_t s = 0; s < sets; ++s) {
    src.emplace_back(kHeight, kWidth, kCvType, frames[s].data());
    dst.emplace_back(cv::Mat::zeros(kHeight, kWidth, CV_32F));  // touched, as the other buffers are
  }
  size_t k = 0;
  for (auto _ : state) {
    src[k].convertTo(dst[k], CV_32F, 1.8, 32);
    benchmark::DoNotOptimize(dst[k].data);
    benchmark::ClobberMemory();
    k = (k + 1) % sets;
  }
  cv::setNumThreads(previousThreads);
  Label(state, kPixels * (sizeof(TIn) + sizeof(float)) / 2,
        state.range(1) != 0 ? " 1 thread" : " default threads");
}

void HotCold(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cold"})->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

// Second argument: twice the bytes per pixel that memcpy moves (6 for uint16 -> float, 8 for
// float -> float).
void MemcpyArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cold", "x2bytes"})
      ->Args({0, 6})->Args({1, 6})->Args({0, 8})->Args({1, 8})
      ->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void OpenCVArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cold", "one_thread"})
      ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
      ->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Memcpy)->Apply(MemcpyArgs);
BENCHMARK(BM_ConvertTemperature<uint16_t, zvk::UInt16>)->Name("BM_ConvertTemperature_U16toF32")->Apply(HotCold);
BENCHMARK(BM_ConvertTemperature<float, zvk::Flt32>)->Name("BM_ConvertTemperature_F32toF32")->Apply(HotCold);
BENCHMARK(BM_OpenCV_ConvertTo<uint16_t, CV_16U>)->Name("BM_OpenCV_ConvertTo_U16toF32")->Apply(OpenCVArgs);
BENCHMARK(BM_OpenCV_ConvertTo<float, CV_32F>)->Name("BM_OpenCV_ConvertTo_F32toF32")->Apply(OpenCVArgs);

}  // namespace
