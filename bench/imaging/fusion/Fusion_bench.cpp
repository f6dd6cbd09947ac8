// The fusion modes at 1280 x 1024 beside memcpy of the same bytes and OpenCV's nearest
// calls: cv::addWeighted for blending, cv::resize for the crop's bilinear scaling.
//
// Frame and visible picture have the same size, so no mode pays for a thermal resize and
// blending does exactly cv::addWeighted's work (two RGB planes read, one written). KFX
// runs with its detail image cached, as it is from the second render of a visible frame
// on. Hot runs reuse one scene; cold runs rotate through scenes whose total exceeds the
// last-level cache. OpenCV runs with its default threads (argument 0) and with one (1).
// The memcpy yardstick runs on the same TBB threads and moves half the bytes a mode reads
// plus writes (memcpy reads and writes each byte): 4.5 bytes a pixel for two RGB planes
// in and one out.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "fusion/FusionResample.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/FusionReduceObject.h"

namespace {

using zvk::ir::EKfxFusionMode;

constexpr int kW = 1280, kH = 1024;
constexpr size_t kPixels = size_t(kW) * kH;
constexpr size_t kColdBytes = size_t(512) << 20;

struct SScene {
  zvk::SImageData data;
  zvk::ir::CFusionRenderer fusion{&data};
  zvk::TypedImage out;

  SScene() {
    data.AllocBuffers(kW, kH, zvk::UInt16, zvk::FramePlain);
    data.finalView = data.original.view();
    auto* v = static_cast<uint16_t*>(data.original.data);
    for (size_t i = 0; i < kPixels; ++i) v[i] = uint16_t(i % 4099);
    auto record = std::make_shared<zvk::reduce::CFusionReduceObject>();
    record->Default();
    record->preset = 0;
    data.reduceObjects.Add(record);
    data.visible.Allocate(zvk::RGB24, kW, kH);
    auto* p = static_cast<uint8_t*>(data.visible.data);
    for (size_t i = 0; i < 3 * kPixels; ++i) p[i] = uint8_t((i * 7) >> 5);
    const zvk::TypedImageView t = fusion.thermalTarget();
    std::memset(t.data, 0x60, t.planeStride);
    out.Allocate(zvk::RGB24, kW, kH);
  }
};

zvk::ir::SFusionSettings Settings(int64_t mode) {
  zvk::ir::SFusionSettings s;
  s.mode = static_cast<EKfxFusionMode>(mode);
  s.rangeMin = 1000;
  s.rangeMax = 3000;
  return s;
}

size_t ColdCount(size_t bytesPerScene) { return kColdBytes / bytesPerScene + 1; }

// range(0): the mode; range(1): 1 for cold.
void BM_Fusion(benchmark::State& state) {
  const size_t count = state.range(1) ? ColdCount(kPixels * 14) : 1;
  std::vector<std::unique_ptr<SScene>> scenes;
  for (size_t i = 0; i < count; ++i) scenes.push_back(std::make_unique<SScene>());
  const zvk::ir::SFusionSettings settings = Settings(state.range(0));
  for (auto& s : scenes) s->fusion.RenderFusionEffect(settings, s->out.view());  // caches made
  size_t i = 0;
  for (auto _ : state) {
    SScene& s = *scenes[i];
    s.fusion.RenderFusionEffect(settings, s.out.view());
    benchmark::DoNotOptimize(s.out.data);
    i = (i + 1) % count;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

struct SCvThreads {
  explicit SCvThreads(int64_t one) {
    if (one) cv::setNumThreads(1);
  }
  ~SCvThreads() { cv::setNumThreads(-1); }
};

// range(0): 1 for one OpenCV thread; range(1): 1 for cold.
void BM_CvAddWeighted(benchmark::State& state) {
  SCvThreads threads(state.range(0));
  const size_t count = state.range(1) ? ColdCount(kPixels * 9) : 1;
  std::vector<cv::Mat> a, b, out;
  for (size_t i = 0; i < count; ++i) {
    a.emplace_back(kH, kW, CV_8UC3, cv::Scalar(0x60, 0x60, 0x60));
    b.emplace_back(kH, kW, CV_8UC3, cv::Scalar(10, 200, 90));
    out.emplace_back(kH, kW, CV_8UC3);
  }
  size_t i = 0;
  for (auto _ : state) {
    cv::addWeighted(a[i], 0.5, b[i], 0.5, 0.0, out[i]);
    i = (i + 1) % count;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

// The crop's bilinear scaling, RGB 1280 x 1024 to 1000 x 800 (not an exact halving, where
// OpenCV would average areas instead). range(0) for OpenCV: 1 for one thread. The resize
// keeps its taps between calls, as the renderer does.
void BM_ResizeBilinear(benchmark::State& state) {
  cv::Mat src(kH, kW, CV_8UC3, cv::Scalar(1, 2, 3)), dst(800, 1000, CV_8UC3);
  const zvk::ir::fusion::SPlane in{src.data, uint64_t(kW), uint64_t(kH), src.step[0], 3};
  const zvk::ir::fusion::SPlane out{dst.data, 1000, 800, dst.step[0], 3};
  zvk::ir::fusion::SResampleScratch scratch;
  for (auto _ : state) {
    zvk::ir::fusion::ResizeBilinear(in, out, scratch);
    benchmark::DoNotOptimize(dst.data);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 800 * 1000);
}

void BM_CvResizeBilinear(benchmark::State& state) {
  SCvThreads threads(state.range(0));
  cv::Mat src(kH, kW, CV_8UC3, cv::Scalar(1, 2, 3)), dst(800, 1000, CV_8UC3);
  for (auto _ : state) cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_LINEAR);
  state.SetItemsProcessed(int64_t(state.iterations()) * 800 * 1000);
}

// range(0): bytes a pixel, doubled (9 = 4.5 bytes); range(1): 1 for cold.
void BM_MemcpySameBytes(benchmark::State& state) {
  const size_t bytes = kPixels * size_t(state.range(0)) / 2;
  const size_t count = state.range(1) ? kColdBytes / (2 * bytes) + 1 : 1;
  std::vector<std::vector<uint8_t>> src(count, std::vector<uint8_t>(bytes, 1)), dst(count, std::vector<uint8_t>(bytes));
  size_t i = 0;
  for (auto _ : state) {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, bytes, 16384 * 3), [&](const tbb::blocked_range<size_t>& r) {
      std::memcpy(dst[i].data() + r.begin(), src[i].data() + r.begin(), r.size());
    });
    benchmark::DoNotOptimize(dst[i].data());
    i = (i + 1) % count;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

}  // namespace

BENCHMARK(BM_Fusion)
    ->ArgNames({"mode", "cold"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_CvAddWeighted)
    ->ArgNames({"one", "cold"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MemcpySameBytes)
    ->ArgNames({"bytes2", "cold"})
    ->ArgsProduct({{9}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ResizeBilinear)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CvResizeBilinear)->ArgNames({"one"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
