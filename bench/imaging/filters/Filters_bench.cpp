// Window and frame-history filters at 1280 x 1024, beside OpenCV's nearest calls and memcpy.
//
// Hot runs reuse one frame (and one filter); cold runs rotate through frames, outputs and
// filters whose total exceeds the last-level cache, so the data comes from memory.
// OpenCV runs with its default threads (second argument 0) and with one thread (1). Its
// GaussianBlur builds its weights from sigma 0.85 in double precision, ours in single
// precision; the work (window, border reflect-101, type) is the same. medianBlur
// replicates the border where the filter reflects it; the interior work is the same.
// The memcpy yardsticks run on the same TBB threads over blocks of the same grain:
// BM_Memcpy moves one frame (read + write), BM_MemcpySameBytes the bytes a history
// filter reads plus writes, halved.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zvk/imaging/FilterKernels.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/SpatialFilters.h"

namespace {

constexpr int kW = 1280, kH = 1024;
constexpr size_t kPixels = size_t(kW) * kH;
// Well beyond the last-level cache the processor reports here.
constexpr size_t kColdBytes = size_t(768) << 20;

template <typename T>
std::vector<T> Frame(unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dist(0, 60000);
  std::vector<T> v(kPixels);
  for (T& x : v) x = T(dist(rng));
  return v;
}

template <typename T>
zvk::TypedImageView View(std::vector<T>& v) {
  return {sizeof(T) == 2 ? zvk::UInt16 : zvk::Flt32, v.data(), kW, kH, 1, kW * sizeof(T), uint64_t(kPixels) * sizeof(T)};
}

template <typename T>
constexpr int CvType() {
  return sizeof(T) == 2 ? CV_16U : CV_32F;
}

// Frames and outputs to rotate through, `pairBytes` per step, together beyond the cache.
template <typename T>
struct SColdSet {
  std::vector<std::vector<T>> src, dst;
  explicit SColdSet(size_t pairBytes) {
    const size_t count = kColdBytes / pairBytes + 1;
    for (size_t i = 0; i < count; ++i) {
      src.push_back(Frame<T>(unsigned(i + 1)));
      dst.emplace_back(kPixels);
    }
  }
};

void SetFrameBytes(benchmark::State& state, size_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * bytesPerPixel));
}

// ---- Window filters ----------------------------------------------------------------------

enum EWindow { kGaussian, kBox, kMedian };

template <EWindow Kind, typename T>
void RunKernel(const T* src, T* dst, int k) {
  float kernel[zvk::ir::kMaxKernelTaps];
  if constexpr (Kind == kMedian) {
    zvk::ir::MedianFilter(kW, kH, src, dst, k, k);
  } else {
    if constexpr (Kind == kGaussian) zvk::ir::GaussianBlurKernel(0.85f, kernel, k, k);
    else zvk::ir::BoxBlurKernel(kernel, k, k);
    zvk::ir::Convolution(kW, kH, src, dst, kernel, k, k);
  }
}

template <EWindow Kind, typename T>
void RunCv(const cv::Mat& in, cv::Mat& out, int k) {
  if constexpr (Kind == kGaussian) cv::GaussianBlur(in, out, cv::Size(k, k), 0.85, 0.85, cv::BORDER_REFLECT_101);
  else if constexpr (Kind == kBox) cv::blur(in, out, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
  else cv::medianBlur(in, out, k);
}

template <typename Filter, typename T>
void BM_Filter(benchmark::State& state) {
  auto frame = Frame<T>();
  Filter filter;
  if constexpr (requires { filter.setKernelSize(3); }) filter.setKernelSize(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(filter.Process(View(frame), nullptr).data);
  SetFrameBytes(state, 2 * sizeof(T));
}

template <EWindow Kind, typename T>
void BM_FilterCold(benchmark::State& state) {
  SColdSet<T> set(2 * kPixels * sizeof(T));
  size_t i = 0;
  for (auto _ : state) {
    RunKernel<Kind>(set.src[i].data(), set.dst[i].data(), int(state.range(0)));
    benchmark::DoNotOptimize(set.dst[i].data());
    i = (i + 1) % set.src.size();
  }
  SetFrameBytes(state, 2 * sizeof(T));
}

// Restores OpenCV's default thread count when a one-thread run ends.
struct SCvThreads {
  explicit SCvThreads(int64_t one) {
    if (one) cv::setNumThreads(1);
  }
  ~SCvThreads() { cv::setNumThreads(-1); }
};

template <EWindow Kind, typename T>
void BM_Cv(benchmark::State& state) {
  SCvThreads threads(state.range(1));
  auto frame = Frame<T>();
  std::vector<T> result(kPixels);
  cv::Mat in(kH, kW, CvType<T>(), frame.data()), out(kH, kW, CvType<T>(), result.data());
  for (auto _ : state) RunCv<Kind, T>(in, out, int(state.range(0)));
  SetFrameBytes(state, 2 * sizeof(T));
}

template <EWindow Kind, typename T>
void BM_CvCold(benchmark::State& state) {
  SCvThreads threads(state.range(1));
  SColdSet<T> set(2 * kPixels * sizeof(T));
  size_t i = 0;
  for (auto _ : state) {
    cv::Mat in(kH, kW, CvType<T>(), set.src[i].data()), out(kH, kW, CvType<T>(), set.dst[i].data());
    RunCv<Kind, T>(in, out, int(state.range(0)));
    i = (i + 1) % set.src.size();
  }
  SetFrameBytes(state, 2 * sizeof(T));
}

// ---- memcpy on the filters' threads --------------------------------------------------------

void ParallelCopy(uint8_t* dst, const uint8_t* src, size_t bytes, size_t grain) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, bytes, grain), [&](const tbb::blocked_range<size_t>& r) {
    std::memcpy(dst + r.begin(), src + r.begin(), r.size());
  });
}

// range(0): bytes per pixel moved (read once, written once); range(1): 1 for cold.
void BM_MemcpySameBytes(benchmark::State& state) {
  const size_t bytes = kPixels * size_t(state.range(0));
  const size_t count = state.range(1) ? kColdBytes / (2 * bytes) + 1 : 1;
  std::vector<std::vector<uint8_t>> src(count, std::vector<uint8_t>(bytes, 1)), dst(count, std::vector<uint8_t>(bytes));
  size_t i = 0;
  for (auto _ : state) {
    ParallelCopy(dst[i].data(), src[i].data(), bytes, 16384 * 2);
    benchmark::DoNotOptimize(dst[i].data());
    i = (i + 1) % count;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
}

// ---- History filters -----------------------------------------------------------------------

template <typename Filter, typename T>
void BM_History(benchmark::State& state) {
  auto frame = Frame<T>();
  Filter filter;
  for (auto _ : state) benchmark::DoNotOptimize(filter.Process(View(frame), nullptr).data);
}

// Rotates through enough filters (each with its own history) and frames to leave the cache.
template <typename Filter, typename T>
void BM_HistoryCold(benchmark::State& state) {
  const size_t stateBytes = size_t(state.range(0)) * kPixels;
  const size_t count = kColdBytes / stateBytes + 1;
  std::vector<std::unique_ptr<Filter>> filters;
  std::vector<std::vector<T>> frames;
  for (size_t i = 0; i < count; ++i) {
    filters.push_back(std::make_unique<Filter>());
    frames.push_back(Frame<T>(unsigned(i + 1)));
    for (int warm = 0; warm < 6; ++warm) filters.back()->Process(View(frames.back()), nullptr);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(filters[i]->Process(View(frames[i]), nullptr).data);
    i = (i + 1) % count;
  }
}

using zvk::ir::CFrameAverageImageFilter;
using zvk::ir::CGaussianImageFilter;
using zvk::ir::CHighSensitivityModeImageFilter;
using zvk::ir::CMaxContinuousImageFilter;
using zvk::ir::CMaxFrameIntervalImageFilter;
using zvk::ir::CMedianImageFilter;
using zvk::ir::CWindowAverageImageFilter;

#define ZVK_WINDOW_BENCH(Filter, Kind, T)                                                              \
  BENCHMARK(BM_Filter<Filter, T>)->Arg(3)->Arg(5)->UseRealTime();                                     \
  BENCHMARK(BM_Cv<Kind, T>)->Args({3, 0})->Args({5, 0})->Args({3, 1})->Args({5, 1})->UseRealTime();   \
  BENCHMARK(BM_FilterCold<Kind, T>)->Arg(3)->Arg(5)->UseRealTime();                                   \
  BENCHMARK(BM_CvCold<Kind, T>)->Args({3, 0})->Args({5, 0})->UseRealTime();

ZVK_WINDOW_BENCH(CGaussianImageFilter, kGaussian, uint16_t)
ZVK_WINDOW_BENCH(CGaussianImageFilter, kGaussian, float)
ZVK_WINDOW_BENCH(CWindowAverageImageFilter, kBox, uint16_t)
ZVK_WINDOW_BENCH(CWindowAverageImageFilter, kBox, float)
ZVK_WINDOW_BENCH(CMedianImageFilter, kMedian, uint16_t)
ZVK_WINDOW_BENCH(CMedianImageFilter, kMedian, float)

// One frame, and the bytes of each history filter per pixel (reads plus writes, halved),
// at the default depths: average 3 (uint16: frame, slot read and written, 32-bit sum read
// and written, output: 16 bytes, so 8; float: 16), interval 3 (frame, slot written, three
// slots read, output: 6 and 12), continuous (frame, output read and written: 3 and 6) and
// high sensitivity 5 (as the average with a float output: 9 and 16).
BENCHMARK(BM_MemcpySameBytes)
    ->ArgsProduct({{2, 3, 4, 6, 8, 9, 12, 16}, {0, 1}})
    ->UseRealTime();

#define ZVK_HISTORY_BENCH(Filter, T, stateBytes)                      \
  BENCHMARK(BM_History<Filter, T>)->UseRealTime();                    \
  BENCHMARK(BM_HistoryCold<Filter, T>)->Arg(stateBytes)->UseRealTime();

ZVK_HISTORY_BENCH(CFrameAverageImageFilter, uint16_t, 14)
ZVK_HISTORY_BENCH(CFrameAverageImageFilter, float, 28)
ZVK_HISTORY_BENCH(CMaxFrameIntervalImageFilter, uint16_t, 10)
ZVK_HISTORY_BENCH(CMaxFrameIntervalImageFilter, float, 20)
ZVK_HISTORY_BENCH(CMaxContinuousImageFilter, uint16_t, 4)
ZVK_HISTORY_BENCH(CMaxContinuousImageFilter, float, 8)
ZVK_HISTORY_BENCH(CHighSensitivityModeImageFilter, uint16_t, 20)
ZVK_HISTORY_BENCH(CHighSensitivityModeImageFilter, float, 36)

}  // namespace

BENCHMARK_MAIN();
