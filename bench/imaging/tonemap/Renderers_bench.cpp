// The tone-mapping renderers on 1280 x 1024 frames (uint16 counts and float
// temperatures), each beside memcpy of its source frame, with OpenCV's equalizeHist (on
// the same frame scaled to 8 bits) beside PE, CLAHE with 8 x 8 tiles beside APE and
// bilateralFilter over a 7 x 7 window (the base layer's radius) beside LDX, at OpenCV's
// default threads and at one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchThreads.h"
#include "zvk/imaging.h"

namespace {

constexpr int kW = 1280, kH = 1024;
constexpr size_t kN = size_t(kW) * kH;

// A 14-bit scene: a smooth spread of about 4000 counts, a warm region and pixel noise.
const std::vector<uint16_t>& Counts() {
  static const std::vector<uint16_t> px = [] {
    std::vector<uint16_t> v(kN);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned noise = ((unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u)) >> 27;
        const bool warm = (x - 800) * (x - 800) + (y - 400) * (y - 400) < 150 * 150;
        v[size_t(y) * kW + x] = uint16_t(6000 + (x * 3000) / kW + (y * 1000) / kH + noise + (warm ? 1500 : 0));
      }
    return v;
  }();
  return px;
}

const std::vector<float>& Temperatures() {
  static const std::vector<float> px = [] {
    std::vector<float> v(kN);
    const auto& c = Counts();
    for (size_t i = 0; i < kN; ++i) v[i] = 20.0f + (c[i] - 6000) * 0.004f;
    return v;
  }();
  return px;
}

template <typename T>
zvk::STypedData Data(const std::vector<T>& v) {
  return {const_cast<T*>(v.data()), std::is_same_v<T, float> ? zvk::Flt32 : zvk::UInt16};
}

template <typename T>
void Range(double& lo, double& hi) {
  if constexpr (std::is_same_v<T, float>) {
    lo = 20.0, hi = 48.0;
  } else {
    lo = 6000, hi = 11000;
  }
}

template <typename T>
const std::vector<T>& Frame() {
  if constexpr (std::is_same_v<T, float>) return Temperatures();
  else return Counts();
}

void Label(benchmark::State& state, size_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kN * bytesPerPixel));
}

template <typename T>
void BM_Memcpy(benchmark::State& state) {
  const auto& src = Frame<T>();
  std::vector<T> dst(kN);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kN * sizeof(T));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, sizeof(T));
}

// One renderer call per iteration, with the pipeline's arguments: 1024 bin centres, the
// display range and a scale array.
template <typename R, typename T, typename... Extra>
void RunRenderer(benchmark::State& state, R& renderer, Extra... extra) {
  const auto& src = Frame<T>();
  std::vector<uint8_t> out(kN);
  double lo, hi, scale[257];
  Range<T>(lo, hi);
  std::vector<float> bins(1024);
  for (size_t i = 0; i < bins.size(); ++i) bins[i] = float(lo + (hi - lo) * double(i) / 1024.0);
  std::vector<uint8_t> binColours;
  for (auto _ : state) {
    renderer.BuildPaletteIndexes(out.data(), Data(src), kW, kH, bins, binColours, true, lo, hi, scale, extra...);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Label(state, sizeof(T));
}

template <typename T>
void BM_PE(benchmark::State& state) {
  zvk::ir::CPERenderer r;
  r.Init();
  RunRenderer<zvk::ir::CPERenderer, T>(state, r);
}

template <typename T>
void BM_LDX(benchmark::State& state) {
  zvk::ir::CLDXRenderer r;
  r.Init();
  RunRenderer<zvk::ir::CLDXRenderer, T>(state, r, zvk::COUNTS);
}

template <typename T>
void BM_Custom(benchmark::State& state) {
  zvk::ir::CCustomRenderer r;
  double lo, hi, t[257];
  Range<T>(lo, hi);
  for (int k = 0; k <= 256; ++k) t[k] = lo + (hi - lo) * k / 256.0;
  r.setScale(t);
  RunRenderer<zvk::ir::CCustomRenderer, T>(state, r);
}

template <typename T>
void BM_Linear(benchmark::State& state) {
  zvk::ir::CASRenderer r;
  r.Init(int(state.range(0)), int(state.range(0)));
  RunRenderer<zvk::ir::CASRenderer, T>(state, r);
}

template <typename T>
void BM_APE(benchmark::State& state) {
  zvk::ir::CAPERenderer r;
  r.Init();
  RunRenderer<zvk::ir::CAPERenderer, T>(state, r);
}

void BM_TwoStepBilateral_U16(benchmark::State& state) {
  const auto& src = Counts();
  std::vector<uint16_t> dst(kN);
  for (auto _ : state) {
    zvk::ir::TwoStepBilateral<uint16_t>(dst.data(), src.data(), kW, kH, 1000, 3);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, 2);
}

// The 8-bit frame equalizeHist takes: the counts scaled over the display range.
cv::Mat Counts8() {
  cv::Mat m(kH, kW, CV_8U);
  const auto& c = Counts();
  for (size_t i = 0; i < kN; ++i) m.data[i] = uint8_t(std::min(255, std::max(0, (int(c[i]) - 6000) * 255 / 5000)));
  return m;
}

void BM_OpenCV_EqualizeHist_U8(benchmark::State& state) {
  CBenchThreads threads(int(state.range(0)));
  const cv::Mat src = Counts8();
  cv::Mat dst;
  for (auto _ : state) {
    cv::equalizeHist(src, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, 1);
}

void BM_OpenCV_CLAHE_U16(benchmark::State& state) {
  CBenchThreads threads(int(state.range(0)));
  const cv::Mat src(kH, kW, CV_16U, const_cast<uint16_t*>(Counts().data()));
  cv::Mat dst;
  auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
  for (auto _ : state) {
    clahe->apply(src, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, 2);
}

void BM_OpenCV_CLAHE_U8(benchmark::State& state) {
  CBenchThreads threads(int(state.range(0)));
  const cv::Mat src = Counts8();
  cv::Mat dst;
  auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
  for (auto _ : state) {
    clahe->apply(src, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, 1);
}

// The temperatures with a colour sigma of the LDX range ((hi - lo) / 5 of the display
// range) and a spatial sigma of the radius.
void BM_OpenCV_Bilateral_F32(benchmark::State& state) {
  CBenchThreads threads(int(state.range(0)));
  const cv::Mat src(kH, kW, CV_32F, const_cast<float*>(Temperatures().data()));
  cv::Mat dst;
  for (auto _ : state) {
    cv::bilateralFilter(src, dst, 7, (48.0 - 20.0) / 5.0, 3.0);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, 4);
}

void BM_OpenCV_Bilateral_U8(benchmark::State& state) {
  CBenchThreads threads(int(state.range(0)));
  const cv::Mat src = Counts8();
  cv::Mat dst;
  for (auto _ : state) {
    cv::bilateralFilter(src, dst, 7, 1000.0 * 255 / 5000, 3.0);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, 1);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Memcpy, uint16_t)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Memcpy, float)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PE, uint16_t)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PE, float)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_EqualizeHist_U8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_APE, uint16_t)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_APE, float)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_CLAHE_U16)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_CLAHE_U8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LDX, uint16_t)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LDX, float)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_Bilateral_F32)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_Bilateral_U8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoStepBilateral_U16)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Custom, uint16_t)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Custom, float)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Linear, uint16_t)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Linear, float)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
