// The user-calibration converter on a 640 x 512 uint16 frame, one thread, with 1 and 4
// presets (a superframe through the preset map for 4). BM_UserUpdateUnchanged: an Update
// that changes nothing, with fitted or overridden coefficients (the reverse fits and tables
// stay). BM_UserTableRebuild: an Update after a change of transmission and the rebuild of
// every preset's 65536-entry table; the counter per_preset is the time of one preset.
// BM_UserFrame: an unchanged Update and the frame conversion into float with status, beside
// ApplyLUT alone over the same frame, a memcpy of the bytes it reads and writes, and
// OpenCV's table look-up, which takes only 8-bit sources (less work, shown for scale).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "UserCalRecording.h"
#include "zvk/reduce/ApplyLUT.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/UserConverter.h"

namespace {

using zvk::reduce::CUserConverter;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 512;
constexpr unsigned kPixels = kWidth * kHeight;

// One set-up shared by the benchmarks: the record array, the converter and the eight preset flags
// that Update receives. Call Init before anything else, since the constructor only fills the
// records and leaves the converter untouched.
struct SRecording {
  zvk::reduce::CReduceObjectArray objs;
  // Kept so that a benchmark can change the object parameters between Updates without looking the
  // record up again.
  std::shared_ptr<zvk::reduce::CObjectParametersReduceObject> params;
  CUserConverter converter;
  bool presets[8] = {};
  int count;

  SRecording(int presetCount, bool overrides) : count(presetCount) {
    auto info = objs.GetSourceInfo(true);
    info->imageWidth = kWidth;
    info->imageHeight = kHeight;
    // The same loop marks a preset available in the source info and enabled in the flags, so the
    // two agree. presetCount must not exceed 8, the size of presets; the flags past it stay false.
    for (int p = 0; p < presetCount; ++p) info->presets[p].available = presets[p] = true;
    params = objs.GetObjectParameters(true);
    params->emissivity = 0.95f;
    params->estAtmosphericTransmission = 0.9f;
    auto record = zvk::test::UserCalRecord(zvk::test::EUserModel::Lookup, presetCount);
    if (overrides)
      for (int p = 0; p < presetCount; ++p) {
        const double c[3] = {-2.6e-4, 3.06e-7, 1e-13};
        record->cal.SetOverrideCoefficients(p, 2, c, true);
      }
    objs.Add(record);
  }
  bool Init() {
    // The first Update runs only if Init succeeds, and it happens outside the timed loops. A later
    // Update with untouched parameters therefore has nothing new to apply, from the first
    // iteration on.
    return converter.Init(zvk::COUNTS, zvk::Celsius, objs, zvk::TEMPERATURE_USER, zvk::Celsius, 0) &&
           converter.Update(objs, presets, 8, 0);
  }
  bool Update() { return converter.Update(objs, presets, 8, 0); }
};

std::vector<uint16_t> Counts() {
  std::vector<uint16_t> src(kPixels);
  for (unsigned y = 0; y < kHeight; ++y)
    for (unsigned x = 0; x < kWidth; ++x) {
      // The product wraps at 32 bits and the shift keeps its top four bits, so noise lies in 0 to
      // 15.
      const uint32_t noise = ((x * 2654435761u) ^ (y * 40503u)) >> 28;
      // The highest possible count is 1500 + 3993 + 998 + 15 = 6506, at the last column and row,
      // so the cast to 16 bits loses nothing.
      src[y * kWidth + x] = static_cast<uint16_t>(1500 + (x * 4000) / kWidth + (y * 1000) / kHeight + noise);
    }
  return src;
}

// Presets in 4 x 4 blocks, as a superframe merges them.
std::vector<uint8_t> Map(int presets) {
  std::vector<uint8_t> map(kPixels);
  // Pixel x = 5, y = 9 with 4 presets gives (1 + 2) % 4 = 3. Values stay below presets, which must
  // not be zero; with 1 preset the map is all zeros.
  for (unsigned i = 0; i < kPixels; ++i) map[i] = static_cast<uint8_t>(((i % kWidth) / 4 + (i / kWidth) / 4) % presets);
  return map;
}

void BM_UserUpdateUnchanged(benchmark::State& state) {
  SRecording rec(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!rec.Init()) return state.SkipWithError("set-up failed");
  // The result goes to DoNotOptimize so that the compiler cannot drop it as unused.
  for (auto _ : state) benchmark::DoNotOptimize(rec.Update());
  state.SetLabel(state.range(1) ? "overridden coefficients" : "fitted coefficients");
}
BENCHMARK(BM_UserUpdateUnchanged)->ArgNames({"presets", "overrides"})->ArgsProduct({{1, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_UserTableRebuild(benchmark::State& state) {
  const int presets = static_cast<int>(state.range(0));
  SRecording rec(presets, false);
  if (!rec.Init()) return state.SkipWithError("set-up failed");
  bool flip = false;
  for (auto _ : state) {
    // flip turns true before it is read, so the first iteration sets 0.8 against the 0.9 applied
    // during set-up, and each later one differs from the one before. With a constant value Update
    // would find nothing changed.
    rec.params->estAtmosphericTransmission = (flip = !flip) ? 0.8f : 0.9f;
    rec.Update();
    // Asking for each table directly keeps pixel conversion out of the measured time.
    for (int p = 0; p < presets; ++p) benchmark::DoNotOptimize(rec.converter.UpdateLUT(static_cast<uint8_t>(p)));
  }
  // The invariant rate is presets times iterations per second; inverting it gives seconds per
  // preset. An iteration of 2 ms with 4 presets reports 0.5 ms.
  state.counters["per_preset"] =
      benchmark::Counter(static_cast<double>(presets), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_UserTableRebuild)->ArgName("presets")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_UserFrame(benchmark::State& state) {
  const int presets = static_cast<int>(state.range(0));
  SRecording rec(presets, false);
  if (!rec.Init()) return state.SkipWithError("set-up failed");
  const auto src = Counts();
  const auto map = Map(presets);
  std::vector<float> dst(kPixels);
  std::vector<unsigned char> status(kPixels);
  // STypedData is given a non-const pointer here, hence the cast; src serves purely as input.
  const zvk::STypedData in{const_cast<uint16_t*>(src.data()), zvk::UInt16}, out{dst.data(), zvk::Flt32};
  for (auto _ : state) {
    rec.Update();
    // One preset takes the overload without a map, so the plain path is measured rather than a
    // superframe whose map is all zeros.
    if (presets == 1)
      rec.converter.BaseToOutput(in, out, status.data(), kPixels);
    else
      rec.converter.BaseToOutput(in, map.data(), out, status.data(), kPixels);
    benchmark::DoNotOptimize(dst.data());
  }
  // 7 bytes a pixel: 2 of counts read, 4 of float and 1 of status written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 7);
}
BENCHMARK(BM_UserFrame)->ArgName("presets")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Uses the same counts and map as BM_UserFrame, but with tables prepared before the loop, so the
// gap between the two is the cost of Update and of the converter around the look-up.
void BM_ApplyLUTAlone(benchmark::State& state) {
  const int presets = static_cast<int>(state.range(0));
  SRecording rec(presets, false);
  if (!rec.Init()) return state.SkipWithError("set-up failed");
  std::vector<std::vector<float>> tables(8, std::vector<float>(65536));
  std::vector<std::vector<unsigned char>> statusTables(8, std::vector<unsigned char>(65536));
  // Entries for presets that are not set up stay null. Map yields only indices below presets, so
  // no pixel selects one of them.
  const float* t[8] = {};
  const unsigned char* st[8] = {};
  for (int p = 0; p < presets; ++p) {
    // Both bounds are inclusive: 0 to 65535 fills all 65536 entries, so the tables must have that
    // size.
    rec.converter.SignalToOutput(0, 65535, tables[p].data(), statusTables[p].data(), static_cast<uint8_t>(p));
    t[p] = tables[p].data();
    st[p] = statusTables[p].data();
  }
  const auto src = Counts();
  const auto map = Map(presets);
  std::vector<float> dst(kPixels);
  std::vector<unsigned char> status(kPixels);
  const zvk::STypedData in{const_cast<uint16_t*>(src.data()), zvk::UInt16}, out{dst.data(), zvk::Flt32};
  for (auto _ : state) {
    if (presets == 1)
      zvk::reduce::ApplyLUT(in, out, status.data(), kPixels, t[0], st[0], 0, 65535);
    else
      zvk::reduce::ApplyLUT(in, map.data(), out, status.data(), kPixels, t, st, 0, 65535, 8);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 7);
}
BENCHMARK(BM_ApplyLUTAlone)->ArgName("presets")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The bytes the conversion reads (2 a pixel) and writes (5 a pixel, float and status).
void BM_MemcpySameBytes(benchmark::State& state) {
  // A memcpy both reads and writes each byte it copies, so half of the 7 bytes a pixel moves the
  // same total. The extra byte keeps the halving from falling short if the product were odd.
  std::vector<uint8_t> from(kPixels * 7 / 2 + 1, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 7);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

void BM_CvLUT8(benchmark::State& state) {
  std::vector<uint8_t> bytes(kPixels);
  // The mask wraps the ramp into 0 to 255: x = 40, y = 3 gives 283, stored as 27.
  for (unsigned i = 0; i < kPixels; ++i) bytes[i] = static_cast<uint8_t>((i % kWidth * 7 + i / kWidth) & 0xFF);
  std::vector<float> table(256);
  for (size_t k = 0; k < table.size(); ++k) table[k] = 20.0f + 0.1f * static_cast<float>(k);
  // The Mat headers wrap the vectors without copying, so bytes and table must outlive the loop.
  const cv::Mat cvTable(1, 256, CV_32F, table.data());
  const cv::Mat src(kHeight, kWidth, CV_8U, bytes.data());
  // Allocated in advance with the size and type that cv::LUT produces, so the loop reuses this
  // buffer and does not time an allocation.
  cv::Mat dst(kHeight, kWidth, CV_32F);
  for (auto _ : state) {
    cv::LUT(src, cvTable, dst);
    benchmark::DoNotOptimize(dst.data);
  }
}
BENCHMARK(BM_CvLUT8)->Unit(benchmark::kMicrosecond);

}  // namespace
