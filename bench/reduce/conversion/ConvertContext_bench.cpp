// Correct-and-convert of a 1280 x 1024 uint16 frame to float through the conversion
// context (gain, offset, bad-pixel map and clamp, then the conversion to the output unit),
// beside memcpy of the same traffic on the same threads.
#include <benchmark/benchmark.h>

#include <tbb/parallel_for.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 1024;
constexpr uint32_t kPixels = kWidth * kHeight;
// Per pixel, correction: source 2 + gain 4 + offset 2 + map 4 read, float 4 written;
// conversion: float 4 read, float 4 and status 1 written.
constexpr size_t kCorrectBytes = 2 + 4 + 2 + 4 + 4;
constexpr size_t kConvertBytes = 4 + 4 + 1;

struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  zvk::reduce::CConvertContext ctx;
  std::vector<uint16_t> src = std::vector<uint16_t>(kPixels);
  std::vector<float> corrected = std::vector<float>(kPixels);
  std::vector<float> out = std::vector<float>(kPixels);
  std::vector<uint8_t> status = std::vector<uint8_t>(kPixels);

  SRecording() {
    objs.GetSourceInfo(true)->baseUnit = zvk::COUNTS;
    auto rec = objs.GetCorrection(0, true);
    rec->Create(kWidth, kHeight, 0, zvk::reduce::CCorrectionReduceObject::TABLE_ALL);
    for (uint32_t i = 0; i < kPixels; ++i) {
      src[i] = static_cast<uint16_t>((i * 2654435761u) >> 18);
      rec->gains[i] = 0.9f + static_cast<float>(i % 97) * 0.002f;
      rec->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 61) - 30);
    }
    for (uint32_t i = 0; i < kPixels; i += 997) rec->badPixelMap[i] = (i + 1) % kPixels;
    ctx.setReduceObjs(&objs);
    ctx.SetUnit(zvk::COUNTS, zvk::Celsius);
    bool presets[8] = {true};
    ctx.Update(presets, 8, 0);
  }
};

// memcpy of `bytes` in the 16k-pixel row ranges the kernels use, on the default threads.
void ParallelMemcpy(uint8_t* dst, const uint8_t* src, size_t bytes) {
  const size_t grain = 64 * 1024;
  tbb::parallel_for(tbb::blocked_range<size_t>(0, bytes, grain), [&](const tbb::blocked_range<size_t>& r) {
    std::memcpy(dst + r.begin(), src + r.begin(), r.size());
  });
}

void BM_Memcpy_SameTraffic(benchmark::State& state, size_t bytesPerPixel) {
  // memcpy reads and writes, so it moves the kernel's traffic with half the bytes.
  const size_t bytes = kPixels * bytesPerPixel / 2;
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    ParallelMemcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * bytesPerPixel));
}

void BM_Context_Correct(benchmark::State& state) {
  SRecording r;
  for (auto _ : state) {
    r.ctx.ApplyNUC({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, kPixels);
    benchmark::DoNotOptimize(r.corrected.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * kCorrectBytes));
}

void BM_Context_CorrectAndConvert(benchmark::State& state) {
  SRecording r;
  for (auto _ : state) {
    zvk::STypedData result;
    r.ctx.ApplyNUC({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, kPixels, result);
    r.ctx.Convert(result, {r.out.data(), zvk::Flt32}, r.status.data(), kPixels);
    benchmark::DoNotOptimize(r.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * (kCorrectBytes + kConvertBytes)));
}

void BM_Memcpy_FloatFrame(benchmark::State& state) {
  std::vector<float> src(kPixels, 1.0f), dst(kPixels);
  for (auto _ : state) {
    ParallelMemcpy(reinterpret_cast<uint8_t*>(dst.data()), reinterpret_cast<const uint8_t*>(src.data()),
                   kPixels * sizeof(float));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2 * sizeof(float)));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy_SameTraffic, correct, kCorrectBytes)->UseRealTime();
BENCHMARK(BM_Context_Correct)->UseRealTime();
BENCHMARK_CAPTURE(BM_Memcpy_SameTraffic, correct_and_convert, kCorrectBytes + kConvertBytes)->UseRealTime();
BENCHMARK(BM_Context_CorrectAndConvert)->UseRealTime();
BENCHMARK(BM_Memcpy_FloatFrame)->UseRealTime();
