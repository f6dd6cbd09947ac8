// Packed YUV to RGB24 over ranges of pixel pairs on the task scheduler.

#include "zvk/reduce/YUVToRGB.h"

#include <cstddef>

#include "framefilters/yuv/YUVToRGBAvx2.h"
#include "zvk/CpuFeatures.h"
#include "zvk/ParallelRanges.h"

namespace zvk {

namespace {

// Pairs per task: a 1920 x 1080 frame spreads over every core, a small one stays on the caller.
constexpr size_t kPairGrain = kPixelGrain / 2;

// The byte positions of Y0, U, Y1 and V within a 4-byte pair.
template <int kY0, int kU, int kY1, int kV>
void ConvertPairs(uint8_t* dst, const uint8_t* src, size_t begin, size_t end) {
  for (size_t k = begin; k < end; ++k) {
    const uint8_t* p = src + 4 * k;
    YuvPairToRgb(p[kY0], p[kU], p[kY1], p[kV], dst + 6 * k);
  }
}

void ConvertPairsReversed(uint8_t* dst, const uint8_t* src, size_t pairs, size_t begin, size_t end) {
  for (size_t k = begin; k < end; ++k) {
    const uint8_t* p = src + 4 * k;
    uint8_t rgb[6];
    YuvPairToRgb(p[0], p[1], p[2], p[3], rgb);
    uint8_t* out = dst + 6 * (pairs - 1 - k);
    out[0] = rgb[3];
    out[1] = rgb[4];
    out[2] = rgb[5];
    out[3] = rgb[0];
    out[4] = rgb[1];
    out[5] = rgb[2];
  }
}

}  // namespace

void YUVToRGB(void* dst, const void* src, int32_t pixels, bool reverse) {
  if (pixels < 2 || dst == nullptr || src == nullptr) return;
  auto* out = static_cast<uint8_t*>(dst);
  const auto* in = static_cast<const uint8_t*>(src);
  const size_t pairs = static_cast<size_t>(pixels) / 2;
  if (reverse) {
    ForEachRange(pairs, [&](size_t b, size_t e) { ConvertPairsReversed(out, in, pairs, b, e); }, kPairGrain);
  } else {
    const bool avx2 = ProcessorHasAvx2();
    ForEachRange(pairs, [&](size_t b, size_t e) {
      if (!avx2 || !priv::YuvPairsToRgbAvx2(out, in, b, e, false)) ConvertPairs<0, 1, 2, 3>(out, in, b, e);
    }, kPairGrain);
  }
}

void UYVYToRGB(void* dst, const void* src, int32_t pixels) {
  if (pixels < 2 || dst == nullptr || src == nullptr) return;
  auto* out = static_cast<uint8_t*>(dst);
  const auto* in = static_cast<const uint8_t*>(src);
  const bool avx2 = ProcessorHasAvx2();
  ForEachRange(static_cast<size_t>(pixels) / 2, [&](size_t b, size_t e) {
    if (!avx2 || !priv::YuvPairsToRgbAvx2(out, in, b, e, true)) ConvertPairs<1, 0, 3, 2>(out, in, b, e);
  }, kPairGrain);
}

}  // namespace zvk
