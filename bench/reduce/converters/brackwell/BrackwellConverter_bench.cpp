// The Brackwell converter. BM_BrackwellTable: one Update (the set-up of the preset's model)
// and the build of its 16384-entry temperature or radiance tables, spread over TBB's
// workers, beside BM_BrackwellTableSerial, the same counts through the model's one-count
// form in a plain loop on one thread; the time is per preset. BM_BrackwellFrame: a
// 1280 x 1024 uint16 frame through the temperature tables into float values and status
// bytes, beside a memcpy of the same bytes (what the conversion reads plus what it writes,
// halved), a memcpy of its output (5 bytes a pixel), both cut into the same ranges on the
// same threads, and OpenCV's table look-up, which takes only 8-bit sources and so maps an
// 8-bit frame of the same size through 256 float entries without status: less work, shown
// for scale. Hot and cold, default threads and one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchCvLut.h"
#include "BenchThreads.h"
#include "BrackwellCalibration.h"
#include "zvk/reduce/BrackwellConverter.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/Units.h"

namespace {

using namespace zvk::bench;
using zvk::reduce::CBrackwellConverter;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;
constexpr uint16_t kLastCount = 16383;

// One preset of the tests' calibration, order 4 so that each count costs a full polynomial.
struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  SRecording() {
    objs.GetSourceInfo(true)->presets[0].available = true;
    *objs.GetObjectParameters(true) = zvk::test::TestBrackwellObject();
    objs.Add(zvk::test::TestBrackwellRecord(0, 4));
  }
};

std::unique_ptr<CBrackwellConverter> Converter(SRecording& rec, zvk::EUnit unit) {
  auto converter = std::make_unique<CBrackwellConverter>();
  if (!converter->Init(zvk::COUNTS, zvk::Celsius, rec.objs, unit, zvk::Celsius, 0)) return nullptr;
  return converter;
}

void BM_BrackwellTable(benchmark::State& state) {
  const auto unit = static_cast<zvk::EUnit>(state.range(0));
  SRecording rec;
  auto converter = Converter(rec, unit);
  if (!converter) {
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

void BM_BrackwellTableSerial(benchmark::State& state) {
  const auto unit = static_cast<zvk::EUnit>(state.range(0));
  SRecording rec;
  auto converter = Converter(rec, unit);
  if (!converter) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::vector<float> values(kLastCount + 1);
  std::vector<unsigned char> status(kLastCount + 1);
  bool presets[1] = {true};
  for (auto _ : state) {
    converter->Update(rec.objs, presets, 1, 0);
    const zvk::reduce::CBkwConv& m = converter->model(0);
    for (uint32_t c = 0; c <= kLastCount; ++c) {
      const auto count = static_cast<uint16_t>(c);
      values[c] = unit == zvk::TEMPERATURE_FACTORY ? m.SignalToTemperature(count, &status[c], zvk::Celsius)
                                                   : m.SignalToRadiance(count, &status[c]);
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(zvk::reduce::UnitToString(unit));
}

BENCHMARK(BM_BrackwellTable)
    ->ArgName("unit")
    ->Arg(zvk::TEMPERATURE_FACTORY)
    ->Arg(zvk::RADIANCE_FACTORY)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrackwellTableSerial)
    ->ArgName("unit")
    ->Arg(zvk::TEMPERATURE_FACTORY)
    ->Arg(zvk::RADIANCE_FACTORY)
    ->Unit(benchmark::kMicrosecond);

// A 14-bit scene: a smooth spread of about 4000 counts with a little pixel noise.
std::vector<uint16_t> Counts() {
  std::vector<uint16_t> src(kPixels);
  for (size_t y = 0; y < kHeight; ++y)
    for (size_t x = 0; x < kWidth; ++x) {
      const uint32_t noise = ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u)) >> 28;
      src[y * kWidth + x] = static_cast<uint16_t>(4000 + (x * 6000) / kWidth + (y * 2000) / kHeight + noise);
    }
  return src;
}

enum EArray { kSrc, kDst, kStatus, kCopyFrom, kCopyTo, kOutFrom, kOutTo, kCvSrc, kCvDst };

void BM_BrackwellFrame(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  SRecording rec;
  auto converter = Converter(rec, zvk::TEMPERATURE_FACTORY);
  if (!converter || !converter->UpdateLUT(0)) {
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

BENCHMARK(BM_BrackwellFrame)->Apply(HotColdThreads);

}  // namespace
