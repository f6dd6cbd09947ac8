// Correct-and-convert of a 1280 x 1024 uint16 frame to float through the conversion
// context (gain, offset, bad-pixel map and clamp, then the conversion to the output unit,
// here the base unit, with its status bytes), beside memcpy of the float frame and memcpy
// of the same traffic on the same threads, and the nearest OpenCV calls.
//
// Every benchmark takes two arguments: the threads (0: the scheduler's default, 1: one) and
// the cache state (0: hot, the same buffers each time; 1: cold, rotating through copies
// that together exceed the last-level cache).
#include <benchmark/benchmark.h>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchThreads.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 1024;
constexpr uint32_t kPixels = kWidth * kHeight;
// The kernels' task size in pixels, so that memcpy runs over the same ranges.
constexpr size_t kGrain = 16384;
// Copies rotated through when cold: about 27 MB each for a recording, 10 MB for a memcpy.
constexpr size_t kColdRecordings = 5;
constexpr size_t kColdCopies = 14;

// Bytes per pixel that each form moves. Correction: source 2 + gain 4 + offset 2 + map 4
// read, float 4 written. Conversion in the base unit: float 4 read, float 4 and status 1
// written. The one pass reads the tables and the source once and writes the output and
// the status, and the corrected frame when it is kept.
constexpr size_t kCorrectBytes = 2 + 4 + 2 + 4 + 4;
constexpr size_t kConvertBytes = 4 + 4 + 1;
constexpr size_t kTwoCallBytes = kCorrectBytes + kConvertBytes;
constexpr size_t kOnePassKeptBytes = 2 + 4 + 2 + 4 + 4 + 4 + 1;
constexpr size_t kOnePassBytes = 2 + 4 + 2 + 4 + 4 + 1;

struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  zvk::reduce::CConvertContext ctx;
  std::vector<uint16_t> src = std::vector<uint16_t>(kPixels);
  std::vector<float> corrected = std::vector<float>(kPixels);
  std::vector<float> out = std::vector<float>(kPixels);
  std::vector<uint8_t> status = std::vector<uint8_t>(kPixels);
  // The gain and offset tables, for the OpenCV calls.
  const float* gains = nullptr;
  const int16_t* offsets = nullptr;

  SRecording() {
    objs.GetSourceInfo(true)->baseUnit = zvk::COUNTS;
    auto rec = objs.GetCorrection(0, true);
    rec->Create(kWidth, kHeight, 0, zvk::reduce::CCorrectionReduceObject::TABLE_ALL);
    for (uint32_t i = 0; i < kPixels; ++i) {
      src[i] = static_cast<uint16_t>((i * 2654435761u) >> 18);
      rec->gains[i] = 0.9f + static_cast<float>(i % 97) * 0.002f;
      rec->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 61) - 30);
    }
    // One bad pixel in about a thousand, replaced by its right-hand neighbour.
    for (uint32_t i = 0; i < kPixels; i += 997) rec->badPixelMap[i] = (i + 1) % kPixels;
    gains = rec->gains.data();
    offsets = rec->offsets.data();
    ctx.setReduceObjs(&objs);
    ctx.SetUnit(zvk::COUNTS, zvk::Celsius);
    bool presets[8] = {true};
    ctx.Update(presets, 8, 0);
  }
};

// The recordings of one run: one when hot, enough to exceed the last-level cache when cold.
class CRecordings {
 public:
  explicit CRecordings(bool cold) {
    for (size_t i = 0; i < (cold ? kColdRecordings : 1); ++i) m_all.push_back(std::make_unique<SRecording>());
  }
  SRecording& next() { return *m_all[m_next++ % m_all.size()]; }

 private:
  std::vector<std::unique_ptr<SRecording>> m_all;
  size_t m_next = 0;
};

// The thread limit of a run: none for 0, else that many threads for TBB and OpenCV alike.
void Label(benchmark::State& state, size_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * bytesPerPixel));
  state.SetLabel(std::string(state.range(0) == 1 ? "1 thread" : "all threads") +
                 (state.range(1) != 0 ? ", cold" : ", hot"));
}

// memcpy of `bytes` over the kernels' pixel ranges, the range of pixels [b, e) copying the
// same share of the bytes.
void ParallelMemcpy(uint8_t* dst, const uint8_t* src, size_t bytes) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, kPixels, kGrain), [&](const tbb::blocked_range<size_t>& r) {
    const size_t first = r.begin() * bytes / kPixels;
    const size_t last = r.end() * bytes / kPixels;
    std::memcpy(dst + first, src + first, last - first);
  });
}

void RunMemcpy(benchmark::State& state, size_t bytes, size_t bytesPerPixel) {
  const CBenchThreads threads(state.range(0));
  const size_t copies = state.range(1) != 0 ? kColdCopies : 1;
  std::vector<std::vector<uint8_t>> src(copies, std::vector<uint8_t>(bytes, 1));
  std::vector<std::vector<uint8_t>> dst(copies, std::vector<uint8_t>(bytes));
  size_t k = 0;
  for (auto _ : state) {
    ParallelMemcpy(dst[k].data(), src[k].data(), bytes);
    benchmark::DoNotOptimize(dst[k].data());
    benchmark::ClobberMemory();
    k = (k + 1) % copies;
  }
  Label(state, bytesPerPixel);
}

// The yardstick of the target: the float frame copied.
void BM_Memcpy_FloatFrame(benchmark::State& state) { RunMemcpy(state, kPixels * sizeof(float), 2 * sizeof(float)); }

// memcpy reads and writes, so it moves a kernel's traffic with half the bytes.
void BM_Memcpy_SameTraffic(benchmark::State& state, size_t bytesPerPixel) {
  RunMemcpy(state, kPixels * bytesPerPixel / 2, bytesPerPixel);
}

void BM_Context_Correct(benchmark::State& state) {
  const CBenchThreads threads(state.range(0));
  CRecordings all(state.range(1) != 0);
  for (auto _ : state) {
    SRecording& r = all.next();
    r.ctx.ApplyNUC({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, kPixels);
    benchmark::DoNotOptimize(r.corrected.data());
    benchmark::ClobberMemory();
  }
  Label(state, kCorrectBytes);
}

// The two calls a frame reader makes: the correction into the float frame, then its
// conversion.
void BM_Context_CorrectThenConvert(benchmark::State& state) {
  const CBenchThreads threads(state.range(0));
  CRecordings all(state.range(1) != 0);
  for (auto _ : state) {
    SRecording& r = all.next();
    zvk::STypedData result;
    r.ctx.ApplyNUC({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, kPixels, result);
    r.ctx.Convert(result, {r.out.data(), zvk::Flt32}, r.status.data(), kPixels);
    benchmark::DoNotOptimize(r.out.data());
    benchmark::ClobberMemory();
  }
  Label(state, kTwoCallBytes);
}

// The one pass, keeping the corrected float frame as the two calls do.
void BM_Context_CorrectAndConvert_Kept(benchmark::State& state) {
  const CBenchThreads threads(state.range(0));
  CRecordings all(state.range(1) != 0);
  for (auto _ : state) {
    SRecording& r = all.next();
    r.ctx.CorrectAndConvert({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, {r.out.data(), zvk::Flt32},
                            r.status.data(), kPixels);
    benchmark::DoNotOptimize(r.out.data());
    benchmark::ClobberMemory();
  }
  Label(state, kOnePassKeptBytes);
}

// The one pass without keeping the corrected frame.
void BM_Context_CorrectAndConvert(benchmark::State& state) {
  const CBenchThreads threads(state.range(0));
  CRecordings all(state.range(1) != 0);
  for (auto _ : state) {
    SRecording& r = all.next();
    r.ctx.CorrectAndConvert({r.src.data(), zvk::UInt16}, {nullptr, zvk::Flt32}, {r.out.data(), zvk::Flt32},
                            r.status.data(), kPixels);
    benchmark::DoNotOptimize(r.out.data());
    benchmark::ClobberMemory();
  }
  Label(state, kOnePassBytes);
}

// The nearest OpenCV calls: the gain, the offset and the clamp into the float frame, its
// copy into the output and the status bytes cleared. There is no bad-pixel replacement
// (OpenCV has no per-pixel substitution of this kind; remap interpolates), so this moves
// 4 bytes per pixel less than the correction reads, and each call is a pass of its own.
void BM_OpenCV_MultiplyAddClampCopy(benchmark::State& state) {
  const CBenchThreads threads(state.range(0));
  CRecordings all(state.range(1) != 0);
  for (auto _ : state) {
    SRecording& r = all.next();
    const int h = int(kHeight), w = int(kWidth);
    const cv::Mat src(h, w, CV_16U, r.src.data());
    const cv::Mat gain(h, w, CV_32F, const_cast<float*>(r.gains));
    const cv::Mat offset(h, w, CV_16S, const_cast<int16_t*>(r.offsets));
    cv::Mat corrected(h, w, CV_32F, r.corrected.data()), out(h, w, CV_32F, r.out.data());
    cv::Mat status(h, w, CV_8U, r.status.data());
    cv::multiply(src, gain, corrected, 1.0, CV_32F);
    cv::add(corrected, offset, corrected, cv::noArray(), CV_32F);
    cv::max(corrected, 0.0, corrected);
    cv::min(corrected, 16383.0, corrected);
    corrected.copyTo(out);
    status.setTo(0);
    benchmark::DoNotOptimize(r.out.data());
    benchmark::ClobberMemory();
  }
  Label(state, kTwoCallBytes - 4);
}

void Runs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "cold"})
      ->Args({0, 0})
      ->Args({1, 0})
      ->Args({0, 1})
      ->Args({1, 1})
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Memcpy_FloatFrame)->Apply(Runs);
BENCHMARK_CAPTURE(BM_Memcpy_SameTraffic, correct, kCorrectBytes)->Apply(Runs);
BENCHMARK(BM_Context_Correct)->Apply(Runs);
BENCHMARK_CAPTURE(BM_Memcpy_SameTraffic, correct_then_convert, kTwoCallBytes)->Apply(Runs);
BENCHMARK(BM_Context_CorrectThenConvert)->Apply(Runs);
BENCHMARK_CAPTURE(BM_Memcpy_SameTraffic, one_pass_kept, kOnePassKeptBytes)->Apply(Runs);
BENCHMARK(BM_Context_CorrectAndConvert_Kept)->Apply(Runs);
BENCHMARK_CAPTURE(BM_Memcpy_SameTraffic, one_pass, kOnePassBytes)->Apply(Runs);
BENCHMARK(BM_Context_CorrectAndConvert)->Apply(Runs);
BENCHMARK(BM_OpenCV_MultiplyAddClampCopy)->Apply(Runs);
