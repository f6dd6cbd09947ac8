#pragma once
// Table arithmetic shared by the display sub-scalers: clamped histograms, the plateau
// map and the 16-bit scale read back from a colour map, and the map-driven outputs.

#include <cstdint>

#include "zvk/TypedData.h"

namespace zvk::reduce::detail {

inline constexpr uint32_t kBins = 65536;

/// Clears `histogram` and counts `count` values, clamped into low..high.
void ClampedHistogram(const uint16_t* values, uint64_t count, uint16_t low, uint16_t high, uint32_t* histogram);
/// Same over a rectangle of a frame whose rows are `width` values apart.
void ClampedHistogram(const uint16_t* values, uint32_t width, uint32_t x0, uint32_t x1, uint32_t y0,
                      uint32_t y1, uint16_t low, uint16_t high, uint32_t* histogram);
/// Plateau cumulative histogram (65537 entries) and the colour map it gives.
void PlateauMap(const uint32_t* histogram, uint32_t limit, uint32_t* cumulative, uint8_t* map);
/// 16-bit scale of a plateau map: ends from the occupied bins bounded by low and high,
/// entry m + 1 the highest value with index m, gaps filled from below.
void PlateauScale(const uint32_t* histogram, const uint8_t* map, uint16_t low, uint16_t high, uint16_t* scale);

/// A single-precision value stored as 0 at or below 0, 65535 at or above 65535, truncated
/// otherwise; NaN gives 0.
uint16_t SaturateToU16(double v);

void MapToIndexed(const uint8_t* map, const uint16_t* values, uint64_t count, uint8_t* out);
void MapToIndexed(const uint8_t* map, const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
                  uint8_t* out);
void MapToRGBA(const uint8_t* map, const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours);
void MapToRGB(const uint8_t* map, const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
              uint8_t* out, const SRGB* colours);

}  // namespace zvk::reduce::detail
