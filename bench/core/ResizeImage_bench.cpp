// ResizeImage against OpenCV's resize with the matching interpolation, on a 1280 x 1024
// RGB picture scaled down to 640 x 512 and up to 1920 x 1536. OpenCV runs once on one
// thread (as ResizeImage does) and once on its default thread pool; ResizeImage runs with
// its vector kernels (where the processor has them) and with its portable loops alone.

#include "zvk/ResizeImage.h"

#include "ResizeImageRows.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

zvk::TypedImage Picture() {
  zvk::TypedImage image;
  image.Allocate(zvk::RGB24, kWidth, kHeight);
  auto* bytes = static_cast<uint8_t*>(image.data);
  for (uint64_t i = 0; i < image.planeStride; ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  return image;
}

const zvk::TypedImage& Source() {
  static const zvk::TypedImage picture = Picture();
  return picture;
}

void Resize(benchmark::State& state) {
  const int mode = int(state.range(0));
  const int width = int(state.range(1)), height = int(state.range(2));
  zvk::TypedImage dst;
  dst.Allocate(zvk::RGB24, width, height);
  for (auto _ : state) {
    zvk::ResizeImage(Source().view(), dst.view(), mode);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

void BM_ResizeImage(benchmark::State& state) { Resize(state); }

void BM_ResizeImagePortable(benchmark::State& state) {
  zvk::resize::UsePortableKernelsOnly(true);
  Resize(state);
  zvk::resize::UsePortableKernelsOnly(false);
}

void BM_CvResize(benchmark::State& state) {
  static const int kInterpolation[] = {cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC};
  const int mode = int(state.range(0));
  const int width = int(state.range(1)), height = int(state.range(2));
  const int threads = int(state.range(3));
  const int previous = cv::getNumThreads();
  cv::setNumThreads(threads);
  const cv::Mat src(kHeight, kWidth, CV_8UC3, Source().data, Source().rowStride);
  cv::Mat dst(height, width, CV_8UC3);
  for (auto _ : state) {
    cv::resize(src, dst, dst.size(), 0, 0, kInterpolation[mode]);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(previous);
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "w", "h"});
  for (int mode = 0; mode < 3; ++mode) {
    b->Args({mode, 640, 512});
    b->Args({mode, 1920, 1536});
  }
}

void SizesAndThreads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "w", "h", "threads"});
  for (int mode = 0; mode < 3; ++mode)
    for (int threads : {1, -1}) {  // -1: OpenCV's default pool
      b->Args({mode, 640, 512, threads});
      b->Args({mode, 1920, 1536, threads});
    }
}

BENCHMARK(BM_ResizeImage)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeImagePortable)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvResize)->Apply(SizesAndThreads)->Unit(benchmark::kMillisecond);

}  // namespace
