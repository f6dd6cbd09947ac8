// The tone-mapping renderers on 1280 x 1024 frames (uint16 counts and float temperatures)
// with the pipeline's arguments (display range, 1024 bin centres, scale array), hot (one
// frame and index image reused) and cold (rotating through frames and index images far
// beyond the last-level cache), on the default threads (threads:0) and on one thread.
// Beside each, in the same run and on the same threads:
// - memcpy of the same bytes (the frame read plus the index image written, halved) and
//   memcpy of the source frame, both over ranges on the TBB threads;
// - the nearest OpenCV call: equalizeHist of the counts scaled to 8 bits beside PE;
//   CLAHE with 8 x 8 tiles on the 16-bit counts beside APE (OpenCV has no float CLAHE,
//   so the float APE is set beside the same call); bilateralFilter over a 7 x 7 window
//   (the base layer's radius) beside LDX, on the float temperatures, and on the counts
//   scaled to 8 bits for the uint16 LDX since OpenCV filters no 16-bit frames.
// The work is not quite the same: OpenCV's calls give no scale array or bin colours,
// bilateralFilter weights its window where the base layer takes a qualify-or-not mean and
// is only the first of LDX's steps, and CLAHE clips at 2 where APE clips at its plateau.
// The tables printed at the end give each time and its ratios to its yardsticks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "../BenchRatios.h"
#include "../BenchYardsticks.h"
#include "BenchThreads.h"
#include "zvk/imaging.h"

namespace {

using zvk::bench::kColdBytes;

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

// The counts scaled over the display range to the 8 bits equalizeHist and the 8-bit
// bilateralFilter take.
const std::vector<uint8_t>& Counts8() {
  static const std::vector<uint8_t> px = [] {
    std::vector<uint8_t> v(kN);
    const auto& c = Counts();
    for (size_t i = 0; i < kN; ++i) v[i] = uint8_t(std::min(255, std::max(0, (int(c[i]) - 6000) * 255 / 5000)));
    return v;
  }();
  return px;
}

template <typename T>
const std::vector<T>& Frame() {
  if constexpr (std::is_same_v<T, float>) return Temperatures();
  else if constexpr (std::is_same_v<T, uint16_t>) return Counts();
  else return Counts8();
}

template <typename T>
void Range(double& lo, double& hi) {
  if constexpr (std::is_same_v<T, float>) lo = 20.0, hi = 48.0;
  else lo = 6000, hi = 11000;
}

// Sources (copies of one frame) and outputs: one pair hot, cold enough pairs to exceed
// kColdBytes.
template <typename In, typename Out>
struct SBuffers {
  std::vector<std::vector<In>> in;
  std::vector<std::vector<Out>> out;
  SBuffers(const std::vector<In>& frame, bool cold) {
    const size_t count = cold ? kColdBytes / (kN * (sizeof(In) + sizeof(Out))) + 1 : 1;
    in.assign(count, frame);
    out.assign(count, std::vector<Out>(kN));
  }
  size_t size() const { return in.size(); }
};

void Pixels(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kN)); }

// range(0): half-bytes copied per pixel; range(1): threads; range(2): 1 for cold.
void BM_MemcpySameBytes(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  const size_t half = size_t(state.range(0)), bytes = kN * half / 2;
  const size_t count = state.range(2) ? kColdBytes / (2 * bytes) + 1 : 1;
  std::vector<std::vector<uint8_t>> src(count, std::vector<uint8_t>(bytes, 1)), dst(count, std::vector<uint8_t>(bytes));
  size_t i = 0;
  for (auto _ : state) {
    zvk::bench::ParallelCopy(dst[i].data(), src[i].data(), bytes, 16384 * half / 2);
    benchmark::DoNotOptimize(dst[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % count;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
}

// One renderer call per iteration, with the pipeline's arguments: 1024 bin centres, the
// display range and a scale array.
template <typename T, typename R, typename... Extra>
void RunRenderer(benchmark::State& state, R& renderer, Extra... extra) {
  CBenchThreads threads(state.range(0));
  SBuffers<T, uint8_t> buf(Frame<T>(), state.range(1) != 0);
  double lo, hi, scale[257];
  Range<T>(lo, hi);
  std::vector<float> bins(1024);
  for (size_t i = 0; i < bins.size(); ++i) bins[i] = float(lo + (hi - lo) * double(i) / 1024.0);
  std::vector<uint8_t> binColours;
  const zvk::EDataType type = std::is_same_v<T, float> ? zvk::Flt32 : zvk::UInt16;
  size_t i = 0;
  for (auto _ : state) {
    renderer.BuildPaletteIndexes(buf.out[i].data(), {buf.in[i].data(), type}, kW, kH, bins, binColours, true, lo, hi,
                                 scale, extra...);
    benchmark::DoNotOptimize(buf.out[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % buf.size();
  }
  Pixels(state);
}

template <typename T>
void BM_PE(benchmark::State& state) {
  zvk::ir::CPERenderer r;
  r.Init();
  RunRenderer<T>(state, r);
}

template <typename T>
void BM_APE(benchmark::State& state) {
  zvk::ir::CAPERenderer r;
  r.Init();
  RunRenderer<T>(state, r);
}

template <typename T>
void BM_LDX(benchmark::State& state) {
  zvk::ir::CLDXRenderer r;
  r.Init();
  RunRenderer<T>(state, r, zvk::COUNTS);
}

template <typename T>
void BM_Custom(benchmark::State& state) {
  zvk::ir::CCustomRenderer r;
  double lo, hi, t[257];
  Range<T>(lo, hi);
  for (int k = 0; k <= 256; ++k) t[k] = lo + (hi - lo) * k / 256.0;
  r.setScale(t);
  RunRenderer<T>(state, r);
}

template <typename T, int Ignored>
void BM_Linear(benchmark::State& state) {
  zvk::ir::CASRenderer r;
  r.Init(Ignored, Ignored);
  RunRenderer<T>(state, r);
}

// LDX's base layer alone, with the range LDX gives it.
template <typename T>
void BM_TwoStepBilateral(benchmark::State& state) {
  CBenchThreads threads(state.range(0));
  SBuffers<T, T> buf(Frame<T>(), state.range(1) != 0);
  const double range = std::is_same_v<T, float> ? double(float((48.0f - 20.0f) / 5.0f)) : 1000.0;
  zvk::ir::SBilateralScratch scratch;
  size_t i = 0;
  for (auto _ : state) {
    zvk::ir::TwoStepBilateral<T>(buf.out[i].data(), buf.in[i].data(), kW, kH, range, 3, scratch);
    benchmark::DoNotOptimize(buf.out[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % buf.size();
  }
  Pixels(state);
}

// One OpenCV call per iteration from In frames into Out frames.
template <typename In, typename Out, typename Call>
void RunOpenCV(benchmark::State& state, int inType, int outType, const Call& call) {
  CBenchThreads threads(state.range(0));
  SBuffers<In, Out> buf(Frame<In>(), state.range(1) != 0);
  size_t i = 0;
  for (auto _ : state) {
    const cv::Mat src(kH, kW, inType, buf.in[i].data());
    cv::Mat dst(kH, kW, outType, buf.out[i].data());
    call(src, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
    i = (i + 1) % buf.size();
  }
  Pixels(state);
}

void BM_OpenCV_EqualizeHist_U8(benchmark::State& state) {
  RunOpenCV<uint8_t, uint8_t>(state, CV_8U, CV_8U, [](const cv::Mat& s, cv::Mat& d) { cv::equalizeHist(s, d); });
}

template <typename T>
void BM_OpenCV_CLAHE(benchmark::State& state) {
  const int type = sizeof(T) == 2 ? CV_16U : CV_8U;
  auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
  RunOpenCV<T, T>(state, type, type, [&](const cv::Mat& s, cv::Mat& d) { clahe->apply(s, d); });
}

// A colour sigma of LDX's base range and a spatial sigma of the radius.
template <typename T>
void BM_OpenCV_Bilateral(benchmark::State& state) {
  const bool real = std::is_same_v<T, float>;
  const int type = real ? CV_32F : CV_8U;
  const double sigma = real ? (48.0 - 20.0) / 5.0 : 1000.0 * 255 / 5000;
  RunOpenCV<T, T>(state, type, type, [&](const cv::Mat& s, cv::Mat& d) { cv::bilateralFilter(s, d, 7, sigma, 3.0); });
}

void ThreadsHotCold(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "cold"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();
}

}  // namespace

// Half-bytes per pixel: uint16 and float renderers (3 and 5), the uint16 and float frames
// and the 16-bit bilateral (4 and 8), and the 8-bit OpenCV calls (2).
BENCHMARK(BM_MemcpySameBytes)
    ->ArgNames({"halfBytes", "threads", "cold"})
    ->ArgsProduct({{2, 3, 4, 5, 8}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_PE, uint16_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_PE, float)->Apply(ThreadsHotCold);
BENCHMARK(BM_OpenCV_EqualizeHist_U8)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_APE, uint16_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_APE, float)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_OpenCV_CLAHE, uint16_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_OpenCV_CLAHE, uint8_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_LDX, uint16_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_LDX, float)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_TwoStepBilateral, uint16_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_TwoStepBilateral, float)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_OpenCV_Bilateral, float)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_OpenCV_Bilateral, uint8_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_Custom, uint16_t)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_Custom, float)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_Linear, uint16_t, 0)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_Linear, uint16_t, 10)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_Linear, float, 0)->Apply(ThreadsHotCold);
BENCHMARK_TEMPLATE(BM_Linear, float, 10)->Apply(ThreadsHotCold);

namespace {

std::string At(const std::string& base, int threads, int cold) {
  return base + "/threads:" + std::to_string(threads) + "/cold:" + std::to_string(cold) + "/real_time";
}

std::string Memcpy(int halfBytes, int threads, int cold) {
  return "BM_MemcpySameBytes/halfBytes:" + std::to_string(halfBytes) + At("", threads, cold);
}

std::vector<zvk::bench::SRatioTable> Tables() {
  struct SKernel {
    std::string name;
    int sameBytes, frameBytes;  // half-bytes per pixel of its memcpy yardsticks
    std::string opencv;         // empty where there is none
  };
  const std::vector<SKernel> renderers = {
      {"BM_PE<uint16_t>", 3, 4, "BM_OpenCV_EqualizeHist_U8"},
      {"BM_PE<float>", 5, 8, "BM_OpenCV_EqualizeHist_U8"},
      {"BM_APE<uint16_t>", 3, 4, "BM_OpenCV_CLAHE<uint16_t>"},
      {"BM_APE<float>", 5, 8, "BM_OpenCV_CLAHE<uint16_t>"},
      {"BM_LDX<uint16_t>", 3, 4, "BM_OpenCV_Bilateral<uint8_t>"},
      {"BM_LDX<float>", 5, 8, "BM_OpenCV_Bilateral<float>"},
      {"BM_Custom<uint16_t>", 3, 4, ""},
      {"BM_Custom<float>", 5, 8, ""},
      {"BM_Linear<uint16_t, 0>", 3, 4, ""},
      {"BM_Linear<uint16_t, 10>", 3, 4, ""},
      {"BM_Linear<float, 0>", 5, 8, ""},
      {"BM_Linear<float, 10>", 5, 8, ""},
      {"BM_TwoStepBilateral<uint16_t>", 4, 4, "BM_OpenCV_Bilateral<uint8_t>"},
      {"BM_TwoStepBilateral<float>", 8, 8, "BM_OpenCV_Bilateral<float>"},
      {"BM_OpenCV_EqualizeHist_U8", 2, 2, ""},
      {"BM_OpenCV_CLAHE<uint16_t>", 4, 4, ""},
  };
  zvk::bench::SRatioTable table{"Time and ratios: memcpy of the same bytes and of the source frame on the same "
                                "threads, and the OpenCV call at the same threads",
                                {"/memcpy same", "/memcpy frame", "/OpenCV"},
                                {}};
  for (int cold : {0, 1})
    for (int threads : {0, 1})
      for (const SKernel& k : renderers)
        table.rows.push_back({At(k.name, threads, cold),
                              {Memcpy(k.sameBytes, threads, cold), Memcpy(k.frameBytes, threads, cold),
                               k.opencv.empty() ? std::string() : At(k.opencv, threads, cold)}});
  return {table};
}

}  // namespace

int main(int argc, char** argv) { return zvk::bench::RunWithRatios(argc, argv, Tables()); }
