// Window and frame-history filters at 1280 x 1024, beside OpenCV's nearest calls and memcpy.
//
// Every case runs on the default threads (threads:0) and on one thread, ours (TBB) and
// OpenCV's alike. Hot runs reuse one frame (and one filter); cold runs rotate through
// frames, outputs and filters whose total exceeds the last-level cache, so the data comes
// from memory. BM_Filter times the filter object (with its output buffer) hot; BM_Kernel
// and BM_Cv time the kernel and OpenCV's call on the caller's buffers, hot and cold. Its
// GaussianBlur builds its weights from sigma 0.85 in double precision, ours in single
// precision; the work (window, border reflect-101, type) is the same. medianBlur
// replicates the border where the filter reflects it; the interior work is the same.
// The memcpy yardsticks run on the same TBB threads over blocks of the same grain: a
// window filter reads and writes one frame, so it is set beside memcpy of one frame; a
// history filter beside memcpy of the bytes it reads plus writes, halved. The tables
// printed at the end give each time and its ratios.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "../BenchRatios.h"
#include "../BenchYardsticks.h"
#include "BenchThreads.h"
#include "zvk/imaging/FilterKernels.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/SpatialFilters.h"

namespace {

constexpr int kW = 1280, kH = 1024;
constexpr size_t kPixels = size_t(kW) * kH;
using zvk::bench::kColdBytes;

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

// Frames and outputs: one pair hot, cold enough pairs to exceed the cache.
template <typename T>
struct SColdSet {
  std::vector<std::vector<T>> src, dst;
  explicit SColdSet(bool cold) {
    const size_t count = cold ? kColdBytes / (2 * kPixels * sizeof(T)) + 1 : 1;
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

// range(0): kernel size; range(1): threads.
template <typename Filter, typename T>
void BM_Filter(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  auto frame = Frame<T>();
  Filter filter;
  if constexpr (requires { filter.setKernelSize(3); }) filter.setKernelSize(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(filter.Process(View(frame), nullptr).data);
  SetFrameBytes(state, 2 * sizeof(T));
}

// range(0): kernel size; range(1): threads; range(2): 1 for cold.
template <EWindow Kind, typename T>
void BM_Kernel(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  SColdSet<T> set(state.range(2) != 0);
  size_t i = 0;
  for (auto _ : state) {
    RunKernel<Kind>(set.src[i].data(), set.dst[i].data(), int(state.range(0)));
    benchmark::DoNotOptimize(set.dst[i].data());
    i = (i + 1) % set.src.size();
  }
  SetFrameBytes(state, 2 * sizeof(T));
}

template <EWindow Kind, typename T>
void BM_Cv(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  SColdSet<T> set(state.range(2) != 0);
  size_t i = 0;
  for (auto _ : state) {
    cv::Mat in(kH, kW, CvType<T>(), set.src[i].data()), out(kH, kW, CvType<T>(), set.dst[i].data());
    RunCv<Kind, T>(in, out, int(state.range(0)));
    i = (i + 1) % set.src.size();
  }
  SetFrameBytes(state, 2 * sizeof(T));
}

// ---- memcpy on the filters' threads --------------------------------------------------------

// range(0): bytes per pixel moved (read once, written once); range(1): threads;
// range(2): 1 for cold.
void BM_MemcpySameBytes(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  const size_t bytes = kPixels * size_t(state.range(0));
  const size_t count = state.range(2) ? kColdBytes / (2 * bytes) + 1 : 1;
  std::vector<std::vector<uint8_t>> src(count, std::vector<uint8_t>(bytes, 1)), dst(count, std::vector<uint8_t>(bytes));
  size_t i = 0;
  for (auto _ : state) {
    zvk::bench::ParallelCopy(dst[i].data(), src[i].data(), bytes, 16384 * 2);
    benchmark::DoNotOptimize(dst[i].data());
    i = (i + 1) % count;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
}

// ---- History filters -----------------------------------------------------------------------

// range(0): the bytes of history per pixel; range(1): threads; range(2): 1 for cold,
// which rotates through enough filters (each with its own history) and frames to leave
// the cache.
template <typename Filter, typename T>
void BM_History(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  const size_t stateBytes = size_t(state.range(0)) * kPixels;
  const size_t count = state.range(2) ? kColdBytes / stateBytes + 1 : 1;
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

void WindowArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"k", "threads", "cold"})->ArgsProduct({{3, 5}, {0, 1}, {0, 1}})->UseRealTime();
}

#define ZVK_WINDOW_BENCH(Filter, Kind, T)                                                         \
  BENCHMARK(BM_Filter<Filter, T>)->ArgNames({"k", "threads"})->ArgsProduct({{3, 5}, {0, 1}})->UseRealTime(); \
  BENCHMARK(BM_Kernel<Kind, T>)->Apply(WindowArgs);                                              \
  BENCHMARK(BM_Cv<Kind, T>)->Apply(WindowArgs);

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
    ->ArgNames({"bytes", "threads", "cold"})
    ->ArgsProduct({{2, 3, 4, 6, 8, 9, 12, 16}, {0, 1}, {0, 1}})
    ->UseRealTime();

struct SHistoryCase {
  const char* name;
  int stateBytes, sameBytes;
};
const SHistoryCase kHistoryCases[] = {
    {"BM_History<CFrameAverageImageFilter, uint16_t>", 14, 8},
    {"BM_History<CFrameAverageImageFilter, float>", 28, 16},
    {"BM_History<CMaxFrameIntervalImageFilter, uint16_t>", 10, 6},
    {"BM_History<CMaxFrameIntervalImageFilter, float>", 20, 12},
    {"BM_History<CMaxContinuousImageFilter, uint16_t>", 4, 3},
    {"BM_History<CMaxContinuousImageFilter, float>", 8, 6},
    {"BM_History<CHighSensitivityModeImageFilter, uint16_t>", 20, 9},
    {"BM_History<CHighSensitivityModeImageFilter, float>", 36, 16},
};

#define ZVK_HISTORY_BENCH(Filter, T, stateBytes) \
  BENCHMARK(BM_History<Filter, T>)               \
      ->ArgNames({"state", "threads", "cold"})   \
      ->ArgsProduct({{stateBytes}, {0, 1}, {0, 1}}) \
      ->UseRealTime();

ZVK_HISTORY_BENCH(CFrameAverageImageFilter, uint16_t, 14)
ZVK_HISTORY_BENCH(CFrameAverageImageFilter, float, 28)
ZVK_HISTORY_BENCH(CMaxFrameIntervalImageFilter, uint16_t, 10)
ZVK_HISTORY_BENCH(CMaxFrameIntervalImageFilter, float, 20)
ZVK_HISTORY_BENCH(CMaxContinuousImageFilter, uint16_t, 4)
ZVK_HISTORY_BENCH(CMaxContinuousImageFilter, float, 8)
ZVK_HISTORY_BENCH(CHighSensitivityModeImageFilter, uint16_t, 20)
ZVK_HISTORY_BENCH(CHighSensitivityModeImageFilter, float, 36)

std::string At(int threads, int cold) {
  return "/threads:" + std::to_string(threads) + "/cold:" + std::to_string(cold) + "/real_time";
}

std::string Memcpy(int bytes, int threads, int cold) {
  return "BM_MemcpySameBytes/bytes:" + std::to_string(bytes) + At(threads, cold);
}

std::vector<zvk::bench::SRatioTable> Tables() {
  zvk::bench::SRatioTable window{"Window filters: kernel time and ratios to memcpy of one frame and to OpenCV, "
                                 "on the same threads",
                                 {"/memcpy same", "/OpenCV"},
                                 {}};
  const char* kinds[] = {"kGaussian", "kBox", "kMedian"};
  for (int cold : {0, 1})
    for (int threads : {0, 1})
      for (const char* kind : kinds)
        for (const char* type : {"uint16_t", "float"})
          for (int k : {3, 5}) {
            const std::string args = std::string("<") + kind + ", " + type + ">/k:" + std::to_string(k);
            window.rows.push_back({"BM_Kernel" + args + At(threads, cold),
                                   {Memcpy(type[0] == 'u' ? 2 : 4, threads, cold), "BM_Cv" + args + At(threads, cold)}});
          }
  zvk::bench::SRatioTable history{"History filters: time and ratio to memcpy of the same bytes on the same threads",
                                  {"/memcpy same"},
                                  {}};
  for (int cold : {0, 1})
    for (int threads : {0, 1})
      for (const SHistoryCase& c : kHistoryCases)
        history.rows.push_back({std::string(c.name) + "/state:" + std::to_string(c.stateBytes) + At(threads, cold),
                                {Memcpy(c.sameBytes, threads, cold)}});
  return {window, history};
}

}  // namespace

int main(int argc, char** argv) { return zvk::bench::RunWithRatios(argc, argv, Tables()); }
