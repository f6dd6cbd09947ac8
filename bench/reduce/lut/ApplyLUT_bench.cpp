// Table mapping of a 1280 x 1024 frame, uint16 counts into float values through a
// 65536-entry table, with and without status bytes, timed beside a memcpy of the same bytes
// (what the kernel reads plus what it writes, halved) on the same threads, hot and cold.
// OpenCV's table look-up takes only 8-bit sources, so the call beside it maps an 8-bit frame
// of the same size through 256 float entries: less work than ours (a table that lives in L1,
// half the source bytes), shown for scale only. The plain conversion of the same counts into
// floats (x_widen) reads and writes what the map without status does, less the table: the
// ratio is what the table look-ups cost over the stores any such kernel makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "zvk/ConvertArray.h"
#include "zvk/reduce/ApplyLUT.h"

namespace {

using namespace zvk::bench;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;
constexpr size_t kPixels = kFramePixels;

// A 14-bit scene as a camera delivers it: a smooth spread of about 4000 counts around a
// level, with a little pixel noise, so that neighbouring pixels read nearby table entries.
std::vector<uint16_t> Counts() {
  std::vector<uint16_t> src(kPixels);
  for (size_t y = 0; y < kHeight; ++y)
    for (size_t x = 0; x < kWidth; ++x) {
      // In 32 bits, so that the noise is the top four bits of the hash (0..15); in size_t the
      // product kept growing with x and pushed a third of the frame past the table's range.
      const uint32_t noise = ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u)) >> 28;
      src[y * kWidth + x] = static_cast<uint16_t>(6000 + (x * 3000) / kWidth + (y * 1000) / kHeight + noise);
    }
  return src;
}

struct STables {
  std::vector<float> values = std::vector<float>(65536);
  std::vector<unsigned char> status = std::vector<unsigned char>(65536);
  STables() {
    for (size_t k = 0; k < values.size(); ++k) {
      values[k] = 20.0f + static_cast<float>(k) * 0.01f;
      status[k] = k > 16383 ? 8 : 0;
    }
  }
};

// Arrays of one slot.
enum EArray { kSrc, kDst, kStatus, kCopyFrom, kCopyTo, kCvSrc, kCvDst, kWideDst };

void MapFrame(benchmark::State& state, bool withStatus) {
  const bool cold = state.range(0) != 0;
  const CBenchThreads threads(state.range(1));
  static const STables tables;
  const size_t read = kPixels * 2, written = kPixels * (4 + (withStatus ? 1 : 0));
  const size_t copy = SameBytes(read, written);
  CBufferSlots slots(cold, {read, kPixels * 4, kPixels, copy, copy, kPixels, kPixels * 4, kPixels * 4});
  slots.Fill(kSrc, Counts());
  std::vector<uint8_t> bytes(kPixels);
  for (size_t i = 0; i < kPixels; ++i) bytes[i] = static_cast<uint8_t>((i % kWidth * 7 + i / kWidth) & 0xFF);
  slots.Fill(kCvSrc, bytes);
  const cv::Mat cvTable(1, 256, CV_32F, const_cast<float*>(tables.values.data()));
  RunBeside(
      state, slots,
      [&](size_t s) {
        zvk::reduce::ApplyLUT({slots.at(s, kSrc), zvk::UInt16}, {slots.at(s, kDst), zvk::Flt32},
                              withStatus ? slots.at<unsigned char>(s, kStatus) : nullptr,
                              static_cast<unsigned int>(kPixels), tables.values.data(),
                              withStatus ? tables.status.data() : nullptr, 0, 16383);
      },
      {MemcpyBeside(slots, kCopyFrom, kCopyTo, copy, kPixels),
       {"cvLUT8", [&](size_t s) {
          const cv::Mat src(kHeight, kWidth, CV_8U, slots.at(s, kCvSrc));
          cv::Mat dst(kHeight, kWidth, CV_32F, slots.at(s, kCvDst));
          cv::LUT(src, cvTable, dst);
        }},
       {"widen", [&](size_t s) {
          zvk::ConvertArray({slots.at(s, kWideDst), zvk::Flt32}, {slots.at(s, kSrc), zvk::UInt16},
                            static_cast<uint32_t>(kPixels));
        }}},
      read + written);
  state.SetLabel(CacheAndThreads(cold, state.range(1)));
}

void BM_ApplyLUT_U16toF32(benchmark::State& state) { MapFrame(state, true); }
void BM_ApplyLUT_U16toF32_NoStatus(benchmark::State& state) { MapFrame(state, false); }

BENCHMARK(BM_ApplyLUT_U16toF32)->Apply(HotColdThreads);
BENCHMARK(BM_ApplyLUT_U16toF32_NoStatus)->Apply(HotColdThreads);

}  // namespace
