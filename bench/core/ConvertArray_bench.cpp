// Converting one 1280 x 1024 frame between UInt16 and Flt32 against memcpy of the same
// bytes, the floor any single-threaded pass over them can reach. Both memcpy sizes are
// measured: the UInt16 frame (the bytes one side reads or writes) and the Flt32 frame (the
// wider side). Further pairs show the cost of the other kinds of conversion.

#include "zvk/ConvertArray.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kPixels = 1280 * 1024;

struct SFrames {
  std::vector<uint16_t> counts = std::vector<uint16_t>(kPixels);
  std::vector<float> values = std::vector<float>(kPixels);
  std::vector<int16_t> signedCounts = std::vector<int16_t>(kPixels);
  std::vector<double> doubles = std::vector<double>(kPixels);
  std::vector<unsigned char> bytes = std::vector<unsigned char>(kPixels * sizeof(double));

  SFrames() {
    std::mt19937 rng(7);
    for (uint32_t i = 0; i < kPixels; ++i) {
      counts[i] = static_cast<uint16_t>(rng() % 16384);
      values[i] = static_cast<float>(rng() % 4000000) / 64.0f;
    }
  }
};

SFrames& Frames() {
  static SFrames frames;
  return frames;
}

void Report(benchmark::State& state, size_t bytesTouched) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytesTouched));
}

void BM_MemcpyUInt16Frame(benchmark::State& state) {
  SFrames& f = Frames();
  for (auto _ : state) {
    std::memcpy(f.signedCounts.data(), f.counts.data(), kPixels * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  Report(state, kPixels * sizeof(uint16_t));
}
BENCHMARK(BM_MemcpyUInt16Frame);

void BM_MemcpyFlt32Frame(benchmark::State& state) {
  SFrames& f = Frames();
  for (auto _ : state) {
    std::memcpy(f.bytes.data(), f.values.data(), kPixels * sizeof(float));
    benchmark::ClobberMemory();
  }
  Report(state, kPixels * sizeof(float));
}
BENCHMARK(BM_MemcpyFlt32Frame);

void Convert(benchmark::State& state, zvk::STypedData dst, zvk::STypedData src, size_t srcWidth) {
  for (auto _ : state) {
    zvk::ConvertArray(dst, src, kPixels);
    benchmark::ClobberMemory();
  }
  Report(state, kPixels * srcWidth);
}

void BM_ConvertUInt16ToFlt32(benchmark::State& state) {
  SFrames& f = Frames();
  Convert(state, {f.values.data(), zvk::Flt32}, {f.counts.data(), zvk::UInt16}, sizeof(uint16_t));
}
BENCHMARK(BM_ConvertUInt16ToFlt32);

void BM_ConvertFlt32ToUInt16(benchmark::State& state) {
  SFrames& f = Frames();
  Convert(state, {f.counts.data(), zvk::UInt16}, {f.values.data(), zvk::Flt32}, sizeof(float));
}
BENCHMARK(BM_ConvertFlt32ToUInt16);

void BM_ConvertUInt16ToInt16(benchmark::State& state) {
  SFrames& f = Frames();
  Convert(state, {f.signedCounts.data(), zvk::Int16}, {f.counts.data(), zvk::UInt16}, sizeof(uint16_t));
}
BENCHMARK(BM_ConvertUInt16ToInt16);

void BM_ConvertUInt16ToFlt64(benchmark::State& state) {
  SFrames& f = Frames();
  Convert(state, {f.doubles.data(), zvk::Flt64}, {f.counts.data(), zvk::UInt16}, sizeof(uint16_t));
}
BENCHMARK(BM_ConvertUInt16ToFlt64);

void BM_ConvertFlt32ToFlt64(benchmark::State& state) {
  SFrames& f = Frames();
  Convert(state, {f.doubles.data(), zvk::Flt64}, {f.values.data(), zvk::Flt32}, sizeof(float));
}
BENCHMARK(BM_ConvertFlt32ToFlt64);

void BM_ConvertFlt32ToInt8(benchmark::State& state) {
  SFrames& f = Frames();
  Convert(state, {f.bytes.data(), zvk::Int8}, {f.values.data(), zvk::Flt32}, sizeof(float));
}
BENCHMARK(BM_ConvertFlt32ToInt8);

}  // namespace
