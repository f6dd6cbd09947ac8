// The Lorvane converter. BM_LorvaneFrame: one Update (which re-sets every preset's model and
// invalidates its tables), then one uint16 frame into float values and status bytes: a plain
// frame, which rebuilds only the active preset's 65536-entry tables, or a superframe with 8
// presets enabled and the presets mixed pixel by pixel, which rebuilds all eight. Beside it,
// on the same threads and ranges: a memcpy of the same bytes (what the conversion reads plus
// what it writes, halved), a memcpy of its output (5 bytes a pixel), a plain gather loop
// through one prepared table (the frame work without the rebuild), and OpenCV's table
// look-up, which takes only 8-bit sources and so maps an 8-bit frame of the same size
// through 256 float entries without status: less work, shown for scale. Frames of 640 x 512
// and 1280 x 1024, hot and cold, default threads and one.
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
#include "zvk/ParallelRanges.h"
#include "zvk/reduce/LorvaneConverter.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk::bench;
using zvk::reduce::CLorvaneConverter;

// Eight presets of one plausible calibration, each with its own offset.
struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  SRecording() {
    auto info = objs.GetSourceInfo(true);
    auto params = objs.GetObjectParameters(true);
    params->emissivity = 0.95f;
    params->estAtmosphericTransmission = 0.9f;
    for (int p = 0; p < 8; ++p) {
      info->presets[p].available = true;
      auto r = std::make_shared<zvk::reduce::CLorvaneFactoryCalReduceObject>();
      r->preset = static_cast<uint8_t>(p);
      r->valid = true;
      r->TypeID = 2;
      r->A = 0.01184f;
      r->B = -0.000568f;
      r->C = -500.0f + 10.0f * static_cast<float>(p);
      r->D = 2e-5f;
      r->E = 0.25f;
      r->F = 0.9f;
      r->Underflow = 1000;
      r->Overflow = 60000;
      r->TMin = 263.15f;
      r->TMax = 573.15f;
      r->IntTime = 1000.0f;
      objs.Add(r);
    }
  }
};

enum EArray { kSrc, kMap, kDst, kStatus, kCopyFrom, kCopyTo, kOutFrom, kOutTo, kCvSrc, kCvDst };

void BM_LorvaneFrame(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  const bool superframe = state.range(1) != 0;
  const bool cold = state.range(2) != 0;
  const CBenchThreads threads(state.range(3));
  const size_t width = large ? 1280 : 640, height = large ? 1024 : 512;
  const size_t pixels = width * height;
  SRecording rec;
  auto converter = std::make_unique<CLorvaneConverter>();
  if (!converter->Init(zvk::COUNTS, zvk::Celsius, rec.objs, zvk::TEMPERATURE_FACTORY, zvk::Celsius, 0)) {
    state.SkipWithError("set-up failed");
    return;
  }
  const size_t read = pixels * (superframe ? 3 : 2), written = pixels * 5;
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {pixels * 2, pixels, pixels * 4, pixels, copy, copy, written, written, pixels,
                            pixels * 4});
  slots.Fill(kSrc, SmoothScene16(width, height));
  std::vector<uint8_t> map(pixels);
  for (size_t i = 0; i < pixels; ++i) map[i] = static_cast<uint8_t>((i + i / width) % 8);
  slots.Fill(kMap, map);
  SBeside cvLut = CvLut8Beside(slots, kCvSrc, kCvDst, width, height);
  // The gather loop's table: the active preset's, as the converter builds it.
  std::vector<float> table(65536);
  std::vector<uint8_t> tableStatus(65536);
  converter->SignalToOutput(0, 65535, table.data(), tableStatus.data(), 0);
  bool presets[8] = {true, true, true, true, true, true, true, true};
  const auto n = static_cast<unsigned int>(pixels);
  RunBeside(
      state, slots,
      [&](size_t s) {
        converter->Update(rec.objs, presets, 8, 0);
        const zvk::STypedData src{slots.at(s, kSrc), zvk::UInt16}, dst{slots.at(s, kDst), zvk::Flt32};
        if (superframe)
          converter->BaseToOutput(src, slots.at<unsigned char>(s, kMap), dst, slots.at<unsigned char>(s, kStatus), n);
        else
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
  state.SetLabel(std::string(large ? "1280x1024 " : "640x512 ") + (superframe ? "superframe " : "plain ") +
                 CacheAndThreads(cold, state.range(3)));
}

void Arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"large", "superframe", "cold", "threads"});
  for (int large : {0, 1})
    for (int superframe : {0, 1})
      for (int cold : {0, 1})
        for (int threads : {0, 1}) b->Args({large, superframe, cold, threads});
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LorvaneFrame)->Apply(Arguments);

}  // namespace
