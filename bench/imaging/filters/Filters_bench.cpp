// Window and frame-history filters at 1280 x 1024, beside OpenCV's nearest calls (default
// threads) and memcpy of the frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/SpatialFilters.h"

namespace {

constexpr int kW = 1280, kH = 1024;

template <typename T>
std::vector<T> Frame() {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> dist(0, 60000);
  std::vector<T> v(size_t(kW) * kH);
  for (T& x : v) x = T(dist(rng));
  return v;
}

template <typename T>
zvk::TypedImageView View(std::vector<T>& v) {
  return {sizeof(T) == 2 ? zvk::UInt16 : zvk::Flt32, v.data(), kW, kH, 1, kW * sizeof(T), uint64_t(kW) * kH * sizeof(T)};
}

template <typename T>
constexpr int CvType() {
  return sizeof(T) == 2 ? CV_16U : CV_32F;
}

template <typename Filter, typename T>
void BM_Filter(benchmark::State& state) {
  auto frame = Frame<T>();
  Filter filter;
  if constexpr (requires { filter.setKernelSize(3); }) filter.setKernelSize(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(filter.Process(View(frame), nullptr).data);
}

template <typename T>
void BM_CvGaussian(benchmark::State& state) {
  auto frame = Frame<T>();
  cv::Mat in(kH, kW, CvType<T>(), frame.data()), out;
  const int k = int(state.range(0));
  for (auto _ : state) cv::GaussianBlur(in, out, cv::Size(k, k), 0.85, 0.85, cv::BORDER_REFLECT_101);
}

template <typename T>
void BM_CvBlur(benchmark::State& state) {
  auto frame = Frame<T>();
  cv::Mat in(kH, kW, CvType<T>(), frame.data()), out;
  const int k = int(state.range(0));
  for (auto _ : state) cv::blur(in, out, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
}

template <typename T>
void BM_CvMedian(benchmark::State& state) {
  auto frame = Frame<T>();
  cv::Mat in(kH, kW, CvType<T>(), frame.data()), out;
  for (auto _ : state) cv::medianBlur(in, out, int(state.range(0)));
}

template <typename T>
void BM_Memcpy(benchmark::State& state) {
  auto frame = Frame<T>();
  std::vector<T> out(frame.size());
  for (auto _ : state) {
    std::memcpy(out.data(), frame.data(), frame.size() * sizeof(T));
    benchmark::DoNotOptimize(out.data());
  }
}

using zvk::ir::CFrameAverageImageFilter;
using zvk::ir::CGaussianImageFilter;
using zvk::ir::CHighSensitivityModeImageFilter;
using zvk::ir::CMaxContinuousImageFilter;
using zvk::ir::CMaxFrameIntervalImageFilter;
using zvk::ir::CMedianImageFilter;
using zvk::ir::CWindowAverageImageFilter;

BENCHMARK(BM_Filter<CGaussianImageFilter, uint16_t>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_CvGaussian<uint16_t>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_Filter<CGaussianImageFilter, float>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_CvGaussian<float>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_Filter<CWindowAverageImageFilter, uint16_t>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_CvBlur<uint16_t>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_Filter<CWindowAverageImageFilter, float>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_CvBlur<float>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_Filter<CMedianImageFilter, uint16_t>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_CvMedian<uint16_t>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_Filter<CMedianImageFilter, float>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_CvMedian<float>)->Arg(3)->Arg(5)->UseRealTime();
BENCHMARK(BM_Filter<CFrameAverageImageFilter, uint16_t>)->Arg(0)->UseRealTime();
BENCHMARK(BM_Filter<CFrameAverageImageFilter, float>)->Arg(0)->UseRealTime();
BENCHMARK(BM_Filter<CMaxFrameIntervalImageFilter, uint16_t>)->Arg(0)->UseRealTime();
BENCHMARK(BM_Filter<CMaxContinuousImageFilter, uint16_t>)->Arg(0)->UseRealTime();
BENCHMARK(BM_Filter<CHighSensitivityModeImageFilter, uint16_t>)->Arg(0)->UseRealTime();
BENCHMARK(BM_Memcpy<uint16_t>)->UseRealTime();
BENCHMARK(BM_Memcpy<float>)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
