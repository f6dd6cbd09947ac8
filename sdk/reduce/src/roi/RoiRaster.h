#pragma once
// Scan conversion shared by the ROI rasteriser and the SVG export: the closed-polygon fill
// and the pixel walk of one segment.

#include <cstdint>
#include <vector>

#include "zvk/Values.h"
#include "zvk/reduce/Roi.h"

namespace zvk::reduce::raster {

/// Fills the closed polygon through `points` (even-odd rule on pixel centres) into a
/// `width` x `height` bitmask of `stride` bytes per row; `bounds` receives the pixel
/// rectangle it could set.
void RenderPolygonToBitmask(const std::vector<SPointF>& points, uint8_t* bitmask,
                            uint16_t width, uint16_t height, uint32_t stride, SRect& bounds);

/// Sets the pixels of one bitmask row whose centres lie in [s, e], within bounds and
/// within the row's `width` pixels, whatever the numbers (NaN, huge, empty or crossed
/// bounds set nothing outside the row).
void FillSpan(uint8_t* row, double s, double e, const SRect& bounds, uint32_t width);

/// Whether every coordinate of `points` is finite in single precision: the bounds of the
/// fills are taken there, and one that is not gives no pixel rectangle to fill.
bool FiniteInFloat(const std::vector<SPointF>& points);

/// Appends the pixels of the segment a to b that lie inside width x height, running from
/// a to b, without repeating the last pixel of `out`; returns how many it added.
uint32_t GetPolylinePoints(SPointF a, SPointF b, uint16_t width, uint16_t height,
                           std::vector<SPoint>& out);

}  // namespace zvk::reduce::raster
