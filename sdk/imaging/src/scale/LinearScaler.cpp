/*
 * Builds the lookup tables that turn 16-bit values into 8-bit colour indices, one class with a
 * straight ramp between two limits, the other from a histogram and a contrast limit.
 * UpdateColorMap fills a map (value to index) and a scale (index to value), and the const output
 * methods read just the map, so an update or a map imposed through ScaleToColorMap has to come
 * first.
 */
#include <cstring>

#include "SubScalerTables.h"
#include "zvk/imaging/DisplaySubScalers.h"

namespace zvk::reduce {

using namespace detail;

namespace {

// One past the first bin from the bottom at which `ignore` values have been counted.
uint32_t LowerStart(const uint32_t* histogram, uint32_t ignore) {
  // Without this return the test below would already hold at bin 0, and the search would start at
  // 1 and skip value 0.
  if (ignore == 0) return 0;
  uint64_t running = 0;
  for (uint32_t b = 0; b < kBins - 1; ++b) {
    running += histogram[b];
    // The bin that reaches the count is dropped whole: with 3 values in bin 0, 4 in bin 1 and
    // `ignore` 5, the result is 2 and 7 values are left out.
    if (running >= ignore) return b + 1;
  }
  return 0;
}

// One below the first bin from the top at which `ignore` values have been counted.
uint32_t UpperStart(const uint32_t* histogram, uint32_t ignore) {
  if (ignore == 0) return kBins - 1;
  uint64_t running = 0;
  for (uint32_t b = kBins - 1; b >= 1; --b) {
    running += histogram[b];
    if (running >= ignore) return b - 1;
  }
  return kBins - 1;
}

}  // namespace

CLinearScaler::CLinearScaler() : histogram_(kBins), map_(kBins), scale_(kScaleEntries) {}

void CLinearScaler::UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, bool explicitLimits,
                                   uint16_t low, uint16_t high) {
  // While locked, CScaler may have written its own scale and map into these tables; recomputing
  // would overwrite them.
  if (lock_) return;
  int32_t lo = low;
  int32_t hi = high;
  if (!explicitLimits) {
    ClampedHistogram(values, static_cast<uint64_t>(width) * height, 0, 65535, histogram_.data());
    // With 10 values all in bin 5 and ignore_ at 10, s is 6 and t is 4; the crossing check below
    // then sets both limits to 4.
    const uint32_t s = LowerStart(histogram_.data(), ignore_);
    const uint32_t t = UpperStart(histogram_.data(), ignore_);
    lo = static_cast<int32_t>(s);
    if (s != kBins - 1)
      for (uint32_t b = s; b < kBins - 1; ++b)
        if (histogram_[b] != 0) {
          lo = static_cast<int32_t>(b);
          break;
        }
    hi = static_cast<int32_t>(t);
    for (uint32_t b = t; b >= 1; --b)
      if (histogram_[b] != 0) {
        hi = static_cast<int32_t>(b);
        break;
      }
    // Ignoring more values than lie between the extremes makes the searches cross; the
    // ramp would then run backwards and invert the palette.
    if (lo > hi) lo = hi;
  }
  if (hi == lo) {
    std::memset(map_.data(), 0, kBins);
  } else {
    // Limits 1000 and 1512 give f = 0.5, so 1003 maps to 1 (1.5 truncated), and 1510 and above to
    // 255.
    const float f = 256.0f / static_cast<float>(hi - lo);
    for (int32_t i = 0; i < static_cast<int32_t>(kBins); ++i) {
      const float m = static_cast<float>(i - lo) * f;
      map_[i] = m <= 0.0f ? 0 : (m >= 255.0f ? 255 : static_cast<uint8_t>(m));
    }
  }
  // The factor is 1/256: limits 1000 and 1512 give a step of 2, so scale_[1] is 1002, the first
  // value the map sends to index 1.
  const float step = static_cast<float>(hi - lo) * 0.00390625f;
  scale_[0] = static_cast<uint16_t>(lo);
  scale_[256] = static_cast<uint16_t>(hi);
  for (int k = 1; k <= 255; ++k)
    scale_[k] = SaturateToU16(static_cast<float>(lo) + static_cast<float>(k) * step);
}

void CLinearScaler::ToIndexed(const uint16_t* values, uint64_t count, uint8_t* out) const {
  MapToIndexed(map_.data(), values, count, out);
}

void CLinearScaler::ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
                              uint8_t* out) const {
  MapToIndexed(map_.data(), values, width, height, stride, out);
}

void CLinearScaler::ToRGBA(const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) const {
  MapToRGBA(map_.data(), values, count, out, colours);
}

void CLinearScaler::ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
                          const SRGB* colours) const {
  MapToRGB(map_.data(), values, width, height, stride, out, colours);
}

CClheScaler::CClheScaler() : histogram_(kBins), cumulative_(kBins + 1), map_(kBins), scale_(kScaleEntries) {}

void CClheScaler::UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, uint16_t low,
                                 uint16_t high) {
  if (lock_) return;
  // The order matters: the map is built from this histogram, and the scale from both.
  ClampedHistogram(values, static_cast<uint64_t>(width) * height, low, high, histogram_.data());
  PlateauMap(histogram_.data(), limit_, cumulative_.data(), map_.data());
  PlateauScale(histogram_.data(), map_.data(), low, high, scale_.data());
}

void CClheScaler::ToIndexed(const uint16_t* values, uint64_t count, uint8_t* out) const {
  MapToIndexed(map_.data(), values, count, out);
}

void CClheScaler::ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
                            uint8_t* out) const {
  MapToIndexed(map_.data(), values, width, height, stride, out);
}

void CClheScaler::ToRGBA(const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) const {
  MapToRGBA(map_.data(), values, count, out, colours);
}

void CClheScaler::ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
                        const SRGB* colours) const {
  MapToRGB(map_.data(), values, width, height, stride, out, colours);
}

}  // namespace zvk::reduce

// Inverts a 257-entry scale into a 65536-entry map. Neighbouring intervals share their boundary,
// and the later one wins: for a scale starting 0, 10, 20, value 10 is first written as 0, then as
// 1.
void ScaleToColorMap(const uint16_t* scale, uint8_t* map) {
  for (uint32_t v = 0; v < scale[0]; ++v) map[v] = 0;
  for (int i = 0; i <= 255; ++i) {
    if (scale[i] > scale[i + 1]) continue;
    // The counter is wider than 16 bits because a bound of 65535 would make a uint16_t wrap and
    // loop forever.
    for (uint32_t v = scale[i]; v <= scale[i + 1]; ++v) map[v] = static_cast<uint8_t>(i);
  }
  for (uint32_t v = scale[256]; v < 65536u; ++v) map[v] = 255;
}
