// The display scaler on 1280 x 1024 frames: Update of float temperatures in PE (16-bit
// conversion, histogram, plateau map and scale), ToIndexed and ToRGBA through the PE map,
// and ToRGBA of RGB24 data in the RGB mode. Each runs on one thread, as the scaler does,
// hot (one frame reused) and cold (rotating through frames far larger than the last-level
// cache), beside memcpy of the same traffic (bytes read plus bytes written, halved) and the
// nearest OpenCV calls at OpenCV's default threads and at one thread:
// - Update: Mat::convertTo to 16 bits with the same gain and offset, then calcHist with
//   65536 bins (the same two passes; the plateau map and scale have no OpenCV step);
// - ToIndexed: Mat::convertTo from 16 to 8 bits (arithmetic where the scaler looks up a
//   65536-entry map; OpenCV's LUT takes 8-bit sources only);
// - ToRGBA of RGB24: cvtColor RGB to RGBA, the same work.
// ToRGBA through the map has no OpenCV counterpart and is shown beside memcpy only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchThreads.h"
#include "zvk/imaging.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

constexpr uint64_t kW = 1280, kH = 1024, kN = kW * kH;
// Cold runs rotate through this many frames: 16 float frames are 80 MB.
constexpr int kCold = 16;

int Frames(const benchmark::State& state) { return state.range(0) ? kCold : 1; }

void Traffic(benchmark::State& state, uint64_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kN * bytesPerPixel));
}

// A temperature scene of about 28 degrees' spread with a warm region and pixel noise.
std::vector<float> Temperatures(int seed) {
  std::vector<float> v(kN);
  for (uint64_t y = 0; y < kH; ++y)
    for (uint64_t x = 0; x < kW; ++x) {
      const unsigned noise = ((unsigned(x + seed) * 2654435761u) ^ (unsigned(y) * 40503u)) >> 27;
      const bool warm = (x - 800) * (x - 800) + (y - 400) * (y - 400) < 150 * 150;
      v[y * kW + x] = 20.0f + float(x * 12) / kW + float(y * 4) / kH + noise * 0.01f + (warm ? 6.0f : 0.0f);
    }
  return v;
}

std::vector<std::vector<float>>& FloatFrames() {
  static std::vector<std::vector<float>> frames = [] {
    std::vector<std::vector<float>> f;
    for (int i = 0; i < kCold; ++i) f.push_back(Temperatures(i));
    return f;
  }();
  return frames;
}

TypedImageView View(EDataType type, void* data) {
  const uint64_t bytes = DataTypeWidth(type);
  return {type, data, kW, kH, 1, kW * bytes, kW * kH * bytes};
}

// A scaler in PE on the temperature unit of a recording shown in its base unit, as the
// facade drives it, with the whole-image extremes of the scene.
struct SScaled {
  CReduceObjectArray objs;
  CConvertContext context;
  std::unique_ptr<CScaler> scaler;
  CRoiList rois;
  SScaled() {
    auto info = objs.GetSourceInfo(true);
    info->baseUnit = TEMPERATURE_FACTORY;
    context.setReduceObjs(&objs);
    bool presets[8] = {true};
    context.Update(presets, 8, 0);
    context.SetUnit(TEMPERATURE_FACTORY, Celsius);
    scaler = std::make_unique<CScaler>(&context);
    CStats& s = rois.at(0)->stats;
    s.rawMinValue = s.minValue = 20.0;
    s.rawMaxValue = s.maxValue = 48.0;
  }
};

void BM_Memcpy(benchmark::State& state) {
  // range(1): bytes per pixel of the kernel's traffic, doubled (memcpy reads and writes).
  const uint64_t bytes = kN * uint64_t(state.range(1)) / 2;
  const int frames = Frames(state);
  std::vector<std::vector<uint8_t>> src(frames, std::vector<uint8_t>(bytes, 1));
  std::vector<std::vector<uint8_t>> dst(frames, std::vector<uint8_t>(bytes));
  int i = 0;
  for (auto _ : state) {
    std::memcpy(dst[i].data(), src[i].data(), bytes);
    benchmark::DoNotOptimize(dst[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % frames;
  }
  Traffic(state, uint64_t(state.range(1)));
}

// Float in, 16-bit working image out and read again for the histogram: 4 + 2 + 2 bytes.
void BM_Update_Float_PE(benchmark::State& state) {
  SScaled s;
  auto& frames = FloatFrames();
  const int n = Frames(state);
  int i = 0;
  for (auto _ : state) {
    const TypedImageView shown = s.scaler->Update(View(Flt32, frames[i].data()), View(Flt32, frames[i].data()), s.rois);
    benchmark::DoNotOptimize(shown.data);
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 8);
}

void BM_OpenCV_ConvertTo16_CalcHist(benchmark::State& state) {
  CBenchThreads threads(int(state.range(1)));
  auto& frames = FloatFrames();
  const int n = Frames(state);
  cv::Mat sixteen = cv::Mat::zeros(int(kH), int(kW), CV_16U), hist;
  const int channels[] = {0};
  const int bins[] = {65536};
  const float range[] = {0.0f, 65536.0f};
  const float* ranges[] = {range};
  int i = 0;
  for (auto _ : state) {
    const cv::Mat src(int(kH), int(kW), CV_32F, frames[i].data());
    src.convertTo(sixteen, CV_16U, 1000.0, -20000.0);
    cv::calcHist(&sixteen, 1, channels, cv::Mat(), hist, 1, bins, ranges);
    benchmark::DoNotOptimize(hist.data);
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 8);
}

// 16-bit frames the PE map of a scene has been built from.
struct SMapped : SScaled {
  std::vector<std::vector<uint16_t>> sources;
  explicit SMapped(int frames) {
    for (int i = 0; i < frames; ++i) {
      const TypedImageView frame = View(Flt32, FloatFrames()[i].data());
      const TypedImageView v = scaler->Update(frame, frame, rois);
      const auto* p = static_cast<const uint16_t*>(v.data);
      sources.emplace_back(p, p + kN);
    }
  }
};

// 2 bytes in, 1 out.
void BM_ToIndexed_PE(benchmark::State& state) {
  const int n = Frames(state);
  SMapped s(n);
  std::vector<std::vector<uint8_t>> out(n, std::vector<uint8_t>(kN));
  int i = 0;
  for (auto _ : state) {
    s.scaler->ToIndexed(View(UInt16, s.sources[i].data()), View(UInt8, out[i].data()));
    benchmark::DoNotOptimize(out[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 3);
}

void BM_OpenCV_ConvertTo8(benchmark::State& state) {
  CBenchThreads threads(int(state.range(1)));
  const int n = Frames(state);
  SMapped s(n);
  std::vector<cv::Mat> out(n);
  for (auto& m : out) m = cv::Mat::zeros(int(kH), int(kW), CV_8U);
  int i = 0;
  for (auto _ : state) {
    const cv::Mat src(int(kH), int(kW), CV_16U, s.sources[i].data());
    src.convertTo(out[i], CV_8U, 1.0 / 256.0);
    benchmark::DoNotOptimize(out[i].data);
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 3);
}

// 2 bytes in, 4 out.
void BM_ToRGBA_PE(benchmark::State& state) {
  const int n = Frames(state);
  SMapped s(n);
  std::vector<uint32_t> colours(256);
  for (uint32_t k = 0; k < 256; ++k) colours[k] = 0xFF000000u | k * 0x010101u;
  std::vector<std::vector<uint32_t>> out(n, std::vector<uint32_t>(kN));
  int i = 0;
  for (auto _ : state) {
    s.scaler->ToRGBA(View(UInt16, s.sources[i].data()), View(RGBA32, out[i].data()), colours.data());
    benchmark::DoNotOptimize(out[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 6);
}

std::vector<std::vector<uint8_t>> RgbFrames(int n) {
  std::vector<std::vector<uint8_t>> f(n, std::vector<uint8_t>(kN * 3));
  for (int i = 0; i < n; ++i)
    for (uint64_t p = 0; p < kN * 3; ++p) f[i][p] = uint8_t(p * 7 + i);
  return f;
}

// 3 bytes in, 4 out.
void BM_ToRGBA_RGB24(benchmark::State& state) {
  const int n = Frames(state);
  auto frames = RgbFrames(n);
  CScaler scaler(nullptr);
  scaler.Reset(RGB24);
  std::vector<std::vector<uint32_t>> out(n, std::vector<uint32_t>(kN));
  const uint32_t colours[256] = {};
  int i = 0;
  for (auto _ : state) {
    scaler.ToRGBA(View(RGB24, frames[i].data()), View(RGBA32, out[i].data()), colours);
    benchmark::DoNotOptimize(out[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 7);
}

void BM_OpenCV_CvtColor_RGB2RGBA(benchmark::State& state) {
  CBenchThreads threads(int(state.range(1)));
  const int n = Frames(state);
  auto frames = RgbFrames(n);
  std::vector<cv::Mat> out(n);
  for (auto& m : out) m = cv::Mat::zeros(int(kH), int(kW), CV_8UC4);
  int i = 0;
  for (auto _ : state) {
    const cv::Mat src(int(kH), int(kW), CV_8UC3, frames[i].data());
    cv::cvtColor(src, out[i], cv::COLOR_RGB2RGBA);
    benchmark::DoNotOptimize(out[i].data);
    benchmark::ClobberMemory();
    i = (i + 1) % n;
  }
  Traffic(state, 7);
}

// First argument: 0 hot, 1 cold. Second: memcpy's doubled bytes per pixel, or OpenCV's
// thread count (0 its default).
void HotCold(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> second) {
  for (int64_t cold : {0, 1})
    for (int64_t s : second) b->Args({cold, s});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {8, 3, 6, 7}); });
BENCHMARK(BM_Update_Float_PE)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0}); });
BENCHMARK(BM_OpenCV_ConvertTo16_CalcHist)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0, 1}); });
BENCHMARK(BM_ToIndexed_PE)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0}); });
BENCHMARK(BM_OpenCV_ConvertTo8)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0, 1}); });
BENCHMARK(BM_ToRGBA_PE)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0}); });
BENCHMARK(BM_ToRGBA_RGB24)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0}); });
BENCHMARK(BM_OpenCV_CvtColor_RGB2RGBA)->Apply([](benchmark::internal::Benchmark* b) { HotCold(b, {0, 1}); });
