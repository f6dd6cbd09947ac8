/*
 * Reduces 16-bit values to 8-bit colour indexes through a lookup table built from their histogram.
 * The counts from ClampedHistogram go to PlateauMap, which caps and sums them into the map;
 * PlateauScale then reads the same histogram and map back into value limits for the indexes. The
 * MapTo functions apply the map pixel by pixel. No state is kept here: callers supply every
 * buffer.
 */
#include "SubScalerTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zvk::reduce::detail {

namespace {
inline uint16_t Clamp(uint16_t v, uint16_t low, uint16_t high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}
}  // namespace

void ClampedHistogram(const uint16_t* values, uint64_t count, uint16_t low, uint16_t high, uint32_t* histogram) {
  std::memset(histogram, 0, kBins * sizeof(uint32_t));
  // Values outside the range land in the end bins instead of being dropped, so the counts still
  // add up to `count`.
  for (uint64_t i = 0; i < count; ++i) ++histogram[Clamp(values[i], low, high)];
}

void ClampedHistogram(const uint16_t* values, uint32_t width, uint32_t x0, uint32_t x1, uint32_t y0,
                      uint32_t y1, uint16_t low, uint16_t high, uint32_t* histogram) {
  std::memset(histogram, 0, kBins * sizeof(uint32_t));
  for (uint32_t y = y0; y < y1; ++y) {
    // Widened before multiplying, since y * width can pass 32 bits in a large frame.
    const uint16_t* row = values + static_cast<uint64_t>(y) * width;
    for (uint32_t x = x0; x < x1; ++x) ++histogram[Clamp(row[x], low, high)];
  }
}

void PlateauMap(const uint32_t* histogram, uint32_t limit, uint32_t* cumulative, uint8_t* map) {
  cumulative[0] = 0;
  for (uint32_t j = 0; j < kBins; ++j) {
    // Spelled out rather than std::min, which a build that checks this file differently
    // from the headers (the libFuzzer build) would not inline into the loop.
    const uint32_t count = histogram[j];
    // Each entry sums the bins below it, so the lowest occupied bin maps to 0. With limit 10 and
    // counts of 30 in bin 5 and 10 in bin 9, the total is 20 and bins 6 to 9 map to 128.
    cumulative[j + 1] = cumulative[j] + (count < limit ? count : limit);
  }
  const uint32_t total = cumulative[kBins];
  if (total == 0) {
    // No values: the quotient below would be infinite and 0 x inf is NaN.
    std::memset(map, 0, kBins);
    return;
  }
  const float f = 256.0f / static_cast<float>(total);
  for (uint32_t j = 0; j < kBins; ++j) {
    const float m = static_cast<float>(cumulative[j]) * f;
    // Bins above the last occupied one reach about 256, which a uint8_t cannot hold.
    map[j] = m >= 255.0f ? 255 : static_cast<uint8_t>(m);
  }
}

void PlateauScale(const uint32_t* histogram, const uint8_t* map, uint16_t low, uint16_t high, uint16_t* scale) {
  uint32_t first = low;
  for (uint32_t j = 0; j < kBins - 1; ++j)
    if (histogram[j] != 0) {
      first = j;
      break;
    }
  uint32_t last = high;
  for (uint32_t j = kBins - 1; j >= 1; --j)
    if (histogram[j] != 0) {
      last = j;
      break;
    }
  scale[0] = static_cast<uint16_t>(std::max<uint32_t>(low, first));
  scale[256] = static_cast<uint16_t>(std::min<uint32_t>(high, last));
  bool written[256] = {};
  for (uint32_t j = 0; j < kBins; ++j) {
    const uint8_t m = map[j];
    // Index 255 has its upper end in scale[256], already set from the occupied bins.
    if (m == 255) continue;
    // Ascending j lets the highest value of an index overwrite the lower ones.
    scale[m + 1] = static_cast<uint16_t>(j);
    written[m + 1] = true;
  }
  for (int k = 1; k <= 255; ++k)
    if (!written[k]) scale[k] = scale[k - 1];
}

uint16_t SaturateToU16(double v) {
  // Negated so that NaN, which fails every comparison, returns here and never reaches the cast.
  if (!(v > 0.0)) return 0;
  if (v >= 65535.0) return 65535;
  return static_cast<uint16_t>(v);
}

void MapToIndexed(const uint8_t* map, const uint16_t* values, uint64_t count, uint8_t* out) {
  for (uint64_t i = 0; i < count; ++i) out[i] = map[values[i]];
}

void MapToIndexed(const uint8_t* map, const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
                  uint8_t* out) {
  // Source rows are packed at `width` values, while output rows start `stride` bytes apart.
  for (uint32_t y = 0; y < height; ++y)
    MapToIndexed(map, values + static_cast<uint64_t>(y) * width, width, out + y * stride);
}

void MapToRGBA(const uint8_t* map, const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) {
  for (uint64_t i = 0; i < count; ++i) out[i] = colours[map[values[i]]];
}

void MapToRGB(const uint8_t* map, const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
              uint8_t* out, const SRGB* colours) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint16_t* row = values + static_cast<uint64_t>(y) * width;
    uint8_t* dst = out + y * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const SRGB& c = colours[map[row[x]]];
      dst[3 * x] = c.r;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.b;
    }
  }
}

}  // namespace zvk::reduce::detail
