#pragma once
/// \file
/// Line profiles of a frame: the thin profile (the value at each pixel along a line ROI,
/// with its position along the line) and the thick profile (one statistic of a ROI's pixels
/// per image column or per image row). The plots' worker computes them after every frame.
///
/// Element types int8 to int64, float and double; uint64 and the colour types are refused
/// (false, both lists untouched). The image is read as packed rows of `width` elements.
/// Each call runs on the calling thread and may spread its loops over the task scheduler;
/// results do not depend on how many threads run them.

#include <cstdint>
#include <span>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/Values.h"

namespace zvk::reduce {

/// Direction of a thick profile: one point per column (horizontal) or per row (vertical);
/// any value other than 0 counts as vertical.
enum EProfileDirection : int32_t { kProfileHorizontal = 0, kProfileVertical = 1 };

/// Statistic of the pixels of one column or row; any other value computes nothing.
enum EProfileStatistic : int32_t {
  kProfileMin = 0,
  kProfileMax = 1,
  kProfileMean = 2,
  kProfileSum = 3,
  /// Sample deviation (divisor count - 1): NaN for a column or row of one pixel.
  kProfileStdDev = 4,
};

/// Spatial scale of a thin profile: with `calibrated`, positions are centimetres from the
/// instantaneous fields of view (radians per pixel, horizontal and vertical) and the object
/// distance (centimetres); without it they are the point numbers 1..n.
struct SProfileScale {
  bool calibrated = false;
  double ifovH = 0.0;
  double ifovV = 0.0;
  double distance = 0.0;
};

/// Thick profile of an image, or of the pixels a mask selects (a non-zero byte at
/// y x maskStride + x; the mask must hold `height` rows of maskStride >= width bytes).
/// Writes one value per column or row that holds a selected pixel and the ordinals 1..k as
/// positions; columns or rows without one are skipped. The statistic is accumulated in
/// double. False, with both lists emptied, for a statistic outside 0..4 or a mask that does
/// not cover the frame; false with both lists untouched for a refused element type.
bool GetThickProfileData(const TypedImageView& image, std::span<const uint8_t> mask, size_t maskStride,
                         std::vector<float>& values, std::vector<float>& positions, int32_t direction,
                         int32_t statistic);

/// Thick profile of a pixel list: entry i is `roiValues[i]` at pixel `indices[i]`
/// (y x width + x). Entries whose index lies outside the frame are left out. False, with
/// both lists untouched, for a statistic outside 0..4, fewer values than indices or a width
/// of 0.
bool GetThickProfileData(std::span<const float> roiValues, std::span<const uint32_t> indices, uint32_t width,
                         uint32_t height, std::vector<float>& values, std::vector<float>& positions,
                         int32_t direction, int32_t statistic);

/// Spreads a thick profile's n positions evenly over n x distance x pitch centimetres, the
/// first at 0 and the last at the far end; a single point lies at 0.
void SpreadThickProfilePositions(std::vector<float>& positions, double distance, double pitch);

/// Thin profile of an image along `points`, the pixels of the line's segments in order
/// (`counts`: how many each segment added). A point outside the image gives 0. With no
/// points the value list is emptied and the positions are left as they were. False, with
/// both lists untouched, for a refused element type.
bool GetLineProfileData(const TypedImageView& image, std::span<const SPoint> points,
                        std::span<const uint32_t> counts, std::vector<float>& values,
                        std::vector<float>& positions, const SProfileScale& scale);

/// Thin profile from a ROI's own converted values: the value of each point is the one
/// paired with the first equal entry of `indices` (y x width + x), 0 when there is none.
/// With no segment both lists are left as they were but the values emptied.
void GetLineProfileData(std::span<const float> roiValues, std::span<const uint32_t> indices, uint32_t width,
                        std::span<const SPoint> points, std::span<const uint32_t> counts,
                        std::vector<float>& values, std::vector<float>& positions, const SProfileScale& scale);

/// The positions of a thin profile of `valueCount` values: calibrated, each segment's
/// points spread over its length (column extent x ifovH, row extent x ifovV, extents of
/// |difference| + 1 pixels, an extent of one pixel counting as 0), continuing from the
/// segments before; a segment that added no point is skipped. Otherwise 1..valueCount.
void LineProfilePositions(std::span<const SPoint> points, std::span<const uint32_t> counts, size_t valueCount,
                          const SProfileScale& scale, std::vector<float>& positions);

}  // namespace zvk::reduce
