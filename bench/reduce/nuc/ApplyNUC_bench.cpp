// Correction of whole frames, uint16 into uint16 (the live path: gain, offset and the
// default clamp to 14 bits) and uint16 into float, beside memcpy of the frame and the
// OpenCV calls that do the same arithmetic (multiply, add, convert).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "zvk/reduce/ApplyNUC.h"

namespace {

struct SFrame {
  int width;
  int height;
  std::vector<uint16_t> src;
  std::vector<float> gain;
  std::vector<short> offset;

  SFrame(int w, int h)
      : width(w), height(h), src(size_t(w) * h), gain(src.size()), offset(src.size()) {
    for (size_t i = 0; i < src.size(); ++i) {
      src[i] = static_cast<uint16_t>((i * 2654435761u) >> 18);
      gain[i] = 0.9f + static_cast<float>(i % 97) * 0.002f;
      offset[i] = static_cast<short>(int(i % 61) - 30);
    }
  }
  size_t pixels() const { return src.size(); }
};

void Label(benchmark::State& state, size_t pixels, size_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels * bytesPerPixel));
  state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}

void BM_Memcpy_Frame16(benchmark::State& state) {
  SFrame f(int(state.range(0)), int(state.range(1)));
  std::vector<uint16_t> dst(f.pixels());
  for (auto _ : state) {
    std::memcpy(dst.data(), f.src.data(), f.pixels() * sizeof(uint16_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, f.pixels(), 2);
}

void BM_Memcpy_Frame32(benchmark::State& state) {
  const size_t n = size_t(state.range(0)) * size_t(state.range(1));
  std::vector<float> src(n, 1.0f), dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n * sizeof(float));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, n, 4);
}

void BM_ApplyNUC_U16toU16(benchmark::State& state) {
  SFrame f(int(state.range(0)), int(state.range(1)));
  std::vector<uint16_t> dst(f.pixels());
  const auto n = static_cast<unsigned int>(f.pixels());
  for (auto _ : state) {
    zvk::reduce::ApplyNUC({dst.data(), zvk::UInt16}, {f.src.data(), zvk::UInt16}, n,
                          f.gain.data(), f.offset.data(), nullptr, true, 0, 16383);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, f.pixels(), 2);
}

void BM_OpenCV_MultiplyAddConvert_U16toU16(benchmark::State& state) {
  SFrame f(int(state.range(0)), int(state.range(1)));
  const cv::Mat src(f.height, f.width, CV_16U, f.src.data());
  const cv::Mat gain(f.height, f.width, CV_32F, f.gain.data());
  const cv::Mat offset(f.height, f.width, CV_16S, f.offset.data());
  cv::Mat product(f.height, f.width, CV_32F), dst(f.height, f.width, CV_16U);
  for (auto _ : state) {
    cv::multiply(src, gain, product, 1.0, CV_32F);
    cv::add(product, offset, product, cv::noArray(), CV_32F);
    product.convertTo(dst, CV_16U);  // saturates, so the clamp to 14 bits is one more pass
    cv::min(dst, 16383, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, f.pixels(), 2);
}

void BM_ApplyNUC_U16toF32(benchmark::State& state) {
  SFrame f(int(state.range(0)), int(state.range(1)));
  std::vector<float> dst(f.pixels());
  const auto n = static_cast<unsigned int>(f.pixels());
  for (auto _ : state) {
    zvk::reduce::ApplyNUC({dst.data(), zvk::Flt32}, {f.src.data(), zvk::UInt16}, n,
                          f.gain.data(), f.offset.data(), nullptr, false, 0, 0);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, f.pixels(), 2);
}

void BM_OpenCV_MultiplyAdd_U16toF32(benchmark::State& state) {
  SFrame f(int(state.range(0)), int(state.range(1)));
  const cv::Mat src(f.height, f.width, CV_16U, f.src.data());
  const cv::Mat gain(f.height, f.width, CV_32F, f.gain.data());
  const cv::Mat offset(f.height, f.width, CV_16S, f.offset.data());
  cv::Mat dst(f.height, f.width, CV_32F);
  for (auto _ : state) {
    cv::multiply(src, gain, dst, 1.0, CV_32F);
    cv::add(dst, offset, dst, cv::noArray(), CV_32F);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, f.pixels(), 2);
}

void Frames(benchmark::internal::Benchmark* b) {
  b->Args({640, 512})->Args({1280, 1024})->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Memcpy_Frame16)->Apply(Frames);
BENCHMARK(BM_ApplyNUC_U16toU16)->Apply(Frames);
BENCHMARK(BM_OpenCV_MultiplyAddConvert_U16toU16)->Apply(Frames);
BENCHMARK(BM_Memcpy_Frame32)->Apply(Frames);
BENCHMARK(BM_ApplyNUC_U16toF32)->Apply(Frames);
BENCHMARK(BM_OpenCV_MultiplyAdd_U16toF32)->Apply(Frames);

}  // namespace
