// The Norrvik converter. BM_NorrvikFrame: one Update, then one 1280 x 1024 uint16 frame
// into float temperatures and status bytes. With `rebuild` the emissivity alternates, so
// every frame rebuilds the 65536-entry table (65536 model evaluations); without it the
// model is unchanged and the table is taken again. Beside it, on the same threads: a
// memcpy of the same bytes, a memcpy of the output (5 bytes a pixel), a plain gather loop
// through one prepared table (the frame work without the rebuild), and OpenCV's table
// look-up of an 8-bit frame of the same size (less work, shown for scale). Hot and cold,
// default threads and one. BM_NorrvikTable: the table build alone.
#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchCvLut.h"
#include "BenchScenes.h"
#include "BenchThreads.h"
#include "NorrvikCalibration.h"
#include "zvk/ParallelRanges.h"
#include "zvk/reduce/NorrvikConverter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk::bench;
using zvk::reduce::CNorrvikConverter;

struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  std::shared_ptr<zvk::reduce::CObjectParametersReduceObject> params;
  SRecording() {
    objs.GetSourceInfo(true)->presets[0].available = true;
    params = objs.GetObjectParameters(true);
    zvk::test::SetNorrvikObject(*params);
    objs.Add(zvk::test::NorrvikRecord(zvk::test::ENorrvikSet::Linear));
  }
};

enum EArray { kSrc, kDst, kStatus, kCopyFrom, kCopyTo, kOutFrom, kOutTo, kCvSrc, kCvDst };

void BM_NorrvikFrame(benchmark::State& state) {
  const bool rebuild = state.range(0) != 0;
  const bool cold = state.range(1) != 0;
  const CBenchThreads threads(state.range(2));
  const size_t width = 1280, height = 1024, pixels = width * height;
  SRecording rec;
  auto converter = std::make_unique<CNorrvikConverter>();
  if (!converter->Init(zvk::COUNTS, zvk::Kelvin, rec.objs, zvk::TEMPERATURE_FACTORY, zvk::Celsius, 0)) {
    state.SkipWithError("set-up failed");
    return;
  }
  const size_t read = pixels * 2, written = pixels * 5;
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {pixels * 2, pixels * 4, pixels, copy, copy, written, written, pixels, pixels * 4});
  slots.Fill(kSrc, SmoothScene16(width, height));
  SBeside cvLut = CvLut8Beside(slots, kCvSrc, kCvDst, width, height);
  std::vector<float> table(65536);
  std::vector<uint8_t> tableStatus(65536);
  converter->SignalToOutput(0, 65535, table.data(), tableStatus.data(), 0);
  bool presets[8] = {true};
  const auto n = static_cast<unsigned int>(pixels);
  size_t frame = 0;
  RunBeside(
      state, slots,
      [&](size_t s) {
        if (rebuild) rec.params->emissivity = (++frame & 1) ? 0.95f : 0.9f;
        converter->Update(rec.objs, presets, 8, 0);
        const zvk::STypedData src{slots.at(s, kSrc), zvk::UInt16}, dst{slots.at(s, kDst), zvk::Flt32};
        converter->BaseToOutput(src, dst, slots.at<unsigned char>(s, kStatus), n);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, pixels),
       {"memcpy_out", [&](size_t s) { SameBytesMemcpy(slots.at(s, kOutTo), slots.at(s, kOutFrom), written, pixels); }},
       {"gather",
        [&](size_t s) {
          const auto* src = slots.at<uint16_t>(s, kSrc);
          auto* dst = slots.at<float>(s, kDst);
          auto* status = slots.at<unsigned char>(s, kStatus);
          tbb::parallel_for(tbb::blocked_range<size_t>(0, pixels, zvk::kPixelGrain),
                            [&](const tbb::blocked_range<size_t>& r) {
                              for (size_t i = r.begin(); i < r.end(); ++i) {
                                dst[i] = table[src[i]];
                                status[i] = tableStatus[src[i]];
                              }
                            });
        }},
       std::move(cvLut)},
      read + written);
  state.SetLabel(std::string(rebuild ? "rebuilt " : "skipped ") + CacheAndThreads(cold, state.range(2)));
}

void Arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rebuild", "cold", "threads"});
  for (int rebuild : {0, 1})
    for (int cold : {0, 1})
      for (int threads : {0, 1}) b->Args({rebuild, cold, threads});
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_NorrvikFrame)->Apply(Arguments);

// The 65536-entry temperature and status table of the model, as every changed frame pays.
void BM_NorrvikTable(benchmark::State& state) {
  const zvk::reduce::CMeasConv m = zvk::test::NorrvikModel(zvk::test::ENorrvikSet::Linear);
  std::vector<float> table(65536);
  std::vector<uint8_t> status(65536);
  for (auto _ : state) {
    m.imgToTemp(0, 65535, table.data(), status.data(), zvk::Celsius);
    benchmark::DoNotOptimize(table.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536 * 5);
}

BENCHMARK(BM_NorrvikTable)->Unit(benchmark::kMicrosecond);

}  // namespace
