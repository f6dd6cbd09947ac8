// The Cyanel converter. BM_CyanelRebuild: one Update (the set-up of one preset's model from
// its record) and the rebuild of that preset's 16384-entry tables for each output unit; the
// time is per preset. BM_CyanelFrame: a 1280 x 1024 uint16 frame through the temperature
// tables into float values and status bytes, beside a memcpy of the same bytes (what the
// conversion reads plus what it writes, halved), a memcpy of its output (5 bytes a pixel),
// both cut into the same ranges on the same threads, and OpenCV's table look-up, which takes
// only 8-bit sources and so maps an 8-bit frame of the same size through 256 float entries
// without status: less work, shown for scale. Hot and cold, default threads and one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchCvLut.h"
#include "BenchThreads.h"
#include "zvk/reduce/CyanelConverter.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/Units.h"

namespace {

using namespace zvk::bench;
using zvk::reduce::CCyanelConverter;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;

// One preset of a plausible calibration with the drift correction on.
struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  SRecording() {
    objs.GetSourceInfo(true)->presets[0].available = true;
    auto params = objs.GetObjectParameters(true);
    params->emissivity = 0.95f;
    params->distance = 10.0f;
    auto r = std::make_shared<zvk::reduce::CCyanelFactoryCalReduceObject>();
    r->preset = 0;
    r->valid = true;
    r->R = 2.5e8f;
    r->B = 3600.0f;
    r->F = 1.0f;
    r->AtmA1 = 0.008f;
    r->AtmA2 = 0.012f;
    r->AtmB1 = -0.002f;
    r->AtmB2 = -0.006f;
    r->AtmX = 0.8f;
    r->TMax = 373.15f;
    r->TMaxWarn = 378.15f;
    r->TMaxClip = 383.15f;
    r->TMin = 263.15f;
    r->TMinWarn = 258.15f;
    r->TMinClip = 253.15f;
    r->GLens = 1.0f;
    r->GeThick = 0.02f;
    r->GeAbs = 0.01f;
    r->GeK = 300.0f;
    r->RBFGain = 1.02f;
    r->RBFOffset = 12.0f;
    r->TCPModel = 1;
    r->TCPR = 1.0e6f;
    r->TCPB = 3000.0f;
    r->TCPF = 1.0f;
    r->TCP0 = 10.0f;
    r->TSTemp0 = 305.0f;
    r->TSTemp1 = 303.0f;
    r->TSTemp2 = 306.0f;
    objs.Add(r);
  }
};

void BM_CyanelRebuild(benchmark::State& state) {
  const auto unit = static_cast<zvk::EUnit>(state.range(0));
  SRecording rec;
  auto converter = std::make_unique<CCyanelConverter>();
  if (!converter->Init(zvk::COUNTS, zvk::Celsius, rec.objs, unit, zvk::Celsius, 0)) {
    state.SkipWithError("set-up failed");
    return;
  }
  bool presets[1] = {true};
  for (auto _ : state) {
    converter->Update(rec.objs, presets, 1, 0);
    benchmark::DoNotOptimize(converter->UpdateLUT(0));
  }
  state.SetLabel(zvk::reduce::UnitToString(unit));
}

BENCHMARK(BM_CyanelRebuild)
    ->ArgName("unit")
    ->Arg(zvk::TEMPERATURE_FACTORY)
    ->Arg(zvk::RADIANCE_FACTORY)
    ->Arg(zvk::OBJECT_SIGNAL)
    ->Unit(benchmark::kMicrosecond);

// A 14-bit scene: a smooth spread of about 4000 counts with a little pixel noise.
std::vector<uint16_t> Counts() {
  std::vector<uint16_t> src(kPixels);
  for (size_t y = 0; y < kHeight; ++y)
    for (size_t x = 0; x < kWidth; ++x) {
      const uint32_t noise = ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u)) >> 28;
      src[y * kWidth + x] = static_cast<uint16_t>(3000 + (x * 3000) / kWidth + (y * 1000) / kHeight + noise);
    }
  return src;
}

enum EArray { kSrc, kDst, kStatus, kCopyFrom, kCopyTo, kOutFrom, kOutTo, kCvSrc, kCvDst };

void BM_CyanelFrame(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  SRecording rec;
  auto converter = std::make_unique<CCyanelConverter>();
  if (!converter->Init(zvk::COUNTS, zvk::Celsius, rec.objs, zvk::TEMPERATURE_FACTORY, zvk::Celsius, 0) ||
      !converter->UpdateLUT(0)) {
    state.SkipWithError("set-up failed");
    return;
  }
  const size_t read = kPixels * 2, written = kPixels * 5;
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, kPixels * 4, kPixels, copy, copy, written, written, kPixels, kPixels * 4});
  slots.Fill(kSrc, Counts());
  SBeside cvLut = CvLut8Beside(slots, kCvSrc, kCvDst, kWidth, kHeight);
  RunBeside(
      state, slots,
      [&](size_t s) {
        converter->BaseToOutput({slots.at(s, kSrc), zvk::UInt16}, {slots.at(s, kDst), zvk::Flt32},
                                slots.at<unsigned char>(s, kStatus), static_cast<unsigned int>(kPixels));
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
       {"memcpy_out",
        [&](size_t s) { SameBytesMemcpy(slots.at(s, kOutTo), slots.at(s, kOutFrom), written, kPixels); }},
       std::move(cvLut)},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

BENCHMARK(BM_CyanelFrame)->Apply(HotColdThreads);

}  // namespace
