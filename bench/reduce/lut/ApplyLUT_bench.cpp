// Table mapping of whole frames, uint16 counts into float values with status bytes through
// a 65536-entry table, beside memcpy of the frame and OpenCV's table look-up (which takes
// only 8-bit sources, so it maps an 8-bit frame of the same size through 256 entries).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "zvk/reduce/ApplyLUT.h"

namespace {

void Label(benchmark::State& state, size_t pixels, size_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels * bytesPerPixel));
  state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}

// A 14-bit scene as a camera delivers it: a smooth spread of about 4000 counts around a
// level, with a little pixel noise, so that neighbouring pixels read nearby table entries.
std::vector<uint16_t> Counts(size_t width, size_t height) {
  std::vector<uint16_t> src(width * height);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      const size_t noise = ((x * 2654435761u) ^ (y * 40503u)) >> 28;
      src[y * width + x] = static_cast<uint16_t>(6000 + (x * 3000) / width + (y * 1000) / height + noise);
    }
  return src;
}

void BM_ApplyLUT_U16toF32(benchmark::State& state) {
  const size_t n = size_t(state.range(0)) * size_t(state.range(1));
  const std::vector<uint16_t> src = Counts(size_t(state.range(0)), size_t(state.range(1)));
  std::vector<float> table(65536), dst(n);
  std::vector<unsigned char> statusTable(65536), status(n);
  for (size_t k = 0; k < table.size(); ++k) {
    table[k] = 20.0f + static_cast<float>(k) * 0.01f;
    statusTable[k] = k > 16383 ? 8 : 0;
  }
  for (auto _ : state) {
    zvk::reduce::ApplyLUT({const_cast<uint16_t*>(src.data()), zvk::UInt16},
                          {dst.data(), zvk::Flt32}, status.data(), static_cast<unsigned int>(n),
                          table.data(), statusTable.data(), 0, 16383);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, n, 2);
}

void BM_ApplyLUT_U16toF32_NoStatus(benchmark::State& state) {
  const size_t n = size_t(state.range(0)) * size_t(state.range(1));
  const std::vector<uint16_t> src = Counts(size_t(state.range(0)), size_t(state.range(1)));
  std::vector<float> table(65536), dst(n);
  for (size_t k = 0; k < table.size(); ++k) table[k] = 20.0f + static_cast<float>(k) * 0.01f;
  for (auto _ : state) {
    zvk::reduce::ApplyLUT({const_cast<uint16_t*>(src.data()), zvk::UInt16},
                          {dst.data(), zvk::Flt32}, nullptr, static_cast<unsigned int>(n),
                          table.data(), nullptr, 0, 16383);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  Label(state, n, 2);
}

void BM_OpenCV_LUT_U8toF32(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  cv::Mat src(h, w, CV_8U), table(1, 256, CV_32F), dst(h, w, CV_32F);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src.at<uint8_t>(y, x) = static_cast<uint8_t>((x * 7 + y) & 0xFF);
  for (int k = 0; k < 256; ++k) table.at<float>(0, k) = 20.0f + float(k) * 0.01f;
  for (auto _ : state) {
    cv::LUT(src, table, dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  Label(state, size_t(w) * size_t(h), 1);
}

void Frames(benchmark::internal::Benchmark* b) {
  b->Args({640, 512})->Args({1280, 1024})->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ApplyLUT_U16toF32)->Apply(Frames);
BENCHMARK(BM_ApplyLUT_U16toF32_NoStatus)->Apply(Frames);
BENCHMARK(BM_OpenCV_LUT_U8toF32)->Apply(Frames);

}  // namespace
