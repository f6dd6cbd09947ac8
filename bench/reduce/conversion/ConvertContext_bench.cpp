// Correct-and-convert of a 1280 x 1024 uint16 frame to float through the conversion
// context (gain, offset, bad-pixel map and clamp, then the conversion to the output unit,
// here the base unit, with its status bytes), each form timed beside a memcpy of the same
// traffic cut into the kernels' ranges on the same threads (x_memcpy), a memcpy of the float
// frame (x_memcpyFrame) and the nearest OpenCV calls (x_cv).
//
// Every benchmark takes two arguments: the cache state (0: hot, the same buffers each time;
// 1: cold, rotating through copies that together exceed the last-level cache) and the
// threads (0: the defaults, 1: one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk::bench;

constexpr uint32_t kWidth = kFrameWidth;
constexpr uint32_t kHeight = kFrameHeight;
constexpr uint32_t kPixels = kFramePixels;

// Bytes per pixel that each form moves. Correction: source 2 + gain 4 + offset 2 + map 4
// read, float 4 written. Conversion in the base unit: float 4 read, float 4 and status 1
// written. The one pass reads the tables and the source once and writes the output and
// the status, and the corrected frame when it is kept.
constexpr size_t kCorrectBytes = 2 + 4 + 2 + 4 + 4;
constexpr size_t kConvertBytes = 4 + 4 + 1;
constexpr size_t kTwoCallBytes = kCorrectBytes + kConvertBytes;
constexpr size_t kOnePassKeptBytes = 2 + 4 + 2 + 4 + 4 + 4 + 1;
constexpr size_t kOnePassBytes = 2 + 4 + 2 + 4 + 4 + 1;
// What one recording holds: source, corrected and output frames, status, gains, offsets, map.
constexpr size_t kRecordingBytes = size_t{kPixels} * (2 + 4 + 4 + 1 + 4 + 2 + 4);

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

// The recordings of one run: one when hot, enough to exceed the cold rotation when cold.
std::vector<std::unique_ptr<SRecording>> Recordings(bool cold) {
  const size_t count = cold ? std::max<size_t>(2, ColdBytes() / kRecordingBytes + 1) : 1;
  std::vector<std::unique_ptr<SRecording>> all;
  for (size_t i = 0; i < count; ++i) all.push_back(std::make_unique<SRecording>());
  return all;
}

// The nearest OpenCV calls: the gain, the offset and the clamp into the float frame, its
// copy into the output and the status bytes cleared. There is no bad-pixel replacement
// (OpenCV has no per-pixel substitution of this kind; remap interpolates), so this moves
// 4 bytes per pixel less than the correction reads, and each call is a pass of its own.
void MultiplyAddClampCopy(SRecording& r) {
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
}

enum EArray { kCopyFrom, kCopyTo, kFrameFrom, kFrameTo };

// One form of the context on recording after recording, beside its yardsticks.
void RunForm(benchmark::State& state, size_t bytesPerPixel, const std::function<void(SRecording&)>& form) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  const auto recordings = Recordings(cold);
  const size_t copy = SameBytes(kPixels * bytesPerPixel, 0);
  const size_t frame = size_t{kPixels} * sizeof(float);
  const CBufferSlots slots(cold, {copy, copy, frame, frame});
  const auto recording = [&](size_t s) -> SRecording& { return *recordings[s % recordings.size()]; };
  RunBeside(state, slots, [&](size_t s) { form(recording(s)); },
            {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
             {"memcpyFrame",
              [&](size_t s) { SameBytesMemcpy(slots.at(s, kFrameTo), slots.at(s, kFrameFrom), frame, kPixels); }},
             // Half the rotation away from the kernel's recording, which it leaves cold.
             {"cv", [&](size_t s) { MultiplyAddClampCopy(recording(s + recordings.size() / 2)); }}},
            size_t{kPixels} * bytesPerPixel);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

void BM_Context_Correct(benchmark::State& state) {
  RunForm(state, kCorrectBytes, [](SRecording& r) {
    r.ctx.ApplyNUC({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, kPixels);
  });
}

// The two calls a frame reader makes: the correction into the float frame, then its
// conversion.
void BM_Context_CorrectThenConvert(benchmark::State& state) {
  RunForm(state, kTwoCallBytes, [](SRecording& r) {
    zvk::STypedData result;
    r.ctx.ApplyNUC({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32}, kPixels, result);
    r.ctx.Convert(result, {r.out.data(), zvk::Flt32}, r.status.data(), kPixels);
  });
}

// The one pass, keeping the corrected float frame as the two calls do.
void BM_Context_CorrectAndConvert_Kept(benchmark::State& state) {
  RunForm(state, kOnePassKeptBytes, [](SRecording& r) {
    r.ctx.CorrectAndConvert({r.src.data(), zvk::UInt16}, {r.corrected.data(), zvk::Flt32},
                            {r.out.data(), zvk::Flt32}, r.status.data(), kPixels);
  });
}

// The one pass without keeping the corrected frame.
void BM_Context_CorrectAndConvert(benchmark::State& state) {
  RunForm(state, kOnePassBytes, [](SRecording& r) {
    r.ctx.CorrectAndConvert({r.src.data(), zvk::UInt16}, {nullptr, zvk::Flt32}, {r.out.data(), zvk::Flt32},
                            r.status.data(), kPixels);
  });
}

BENCHMARK(BM_Context_Correct)->Apply(HotColdThreads);
BENCHMARK(BM_Context_CorrectThenConvert)->Apply(HotColdThreads);
BENCHMARK(BM_Context_CorrectAndConvert_Kept)->Apply(HotColdThreads);
BENCHMARK(BM_Context_CorrectAndConvert)->Apply(HotColdThreads);

}  // namespace
