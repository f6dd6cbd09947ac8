/*
 * Turns pixels into profile curves: thick profiles reduce each row or column to one statistic,
 * thin profiles read the pixel under each point of a line. Both kinds accept either a typed image,
 * dispatched by element type to the templates in LineProfile_impl.h, or a ROI's list of values and
 * pixel indices. The thick paths validate, zero an SAccumulators, fill it and let FinishThick turn
 * it into values; the thin paths fill the values and leave the axis to LineProfilePositions.
 * SpreadThickProfilePositions is a separate step that replaces the ordinals of a finished thick
 * profile with distances.
 */
#include "zvk/reduce/LineProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "roi/LineProfile_impl.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace {

using profile::SAccumulators;

// The typed passes compare the statistic with plain numbers and treat an unknown one as a sum, so
// both thick entry points must reject it here first.
bool ValidStatistic(int32_t statistic) { return statistic >= kProfileMin && statistic <= kProfileStdDev; }

void ResetAccumulators(SAccumulators& a, size_t n, int32_t statistic) {
  a.acc.assign(n, 0.0);
  a.count.assign(n, 0);
  // Only the deviation's second pass writes s1 and s2; for the other statistics they stay empty
  // and must not be indexed.
  if (statistic == kProfileStdDev) {
    a.s1.assign(n, 0.0);
    a.s2.assign(n, 0.0);
  }
}

// Walks the positions in order, skipping those without pixels: one value and the ordinal
// 1..k per position that has any.
void FinishThick(const SAccumulators& a, int32_t statistic, std::vector<float>& values,
                 std::vector<float>& positions) {
  values.clear();
  positions.clear();
  uint32_t k = 0;
  for (size_t p = 0; p < a.count.size(); ++p) {
    const uint32_t n = a.count[p];
    if (n == 0) continue;
    // Minimum, maximum and sum are finished in acc. For the deviation acc holds a sum or a mean
    // depending on the pass that filled it, so only s1, s2 and n may be used there.
    double result = a.acc[p];
    if (statistic == kProfileMean) {
      result = a.acc[p] / n;
    } else if (statistic == kProfileStdDev) {
      // One pixel gives 0 / 0: NaN, as a sample deviation of one value should.
      result = std::sqrt((a.s2[p] - a.s1[p] * a.s1[p] / n) / (double(n) - 1.0));
    }
    values.push_back(static_cast<float>(result));
    // Ordinals close the gaps: if only rows 4 and 9 have pixels, their positions are 1 and 2, and
    // the row numbers are lost.
    positions.push_back(static_cast<float>(++k));
  }
}

}  // namespace

bool GetThickProfileData(const TypedImageView& image, std::span<const uint8_t> mask, size_t maskStride,
                         std::vector<float>& values, std::vector<float>& positions, int32_t direction,
                         int32_t statistic) {
  const EDataType type = image.type;
  // Compared as unsigned, a negative type code would become a large one, so a single test covers
  // both ends of the range. This exit leaves the outputs untouched, while a bad statistic clears
  // them.
  if (static_cast<uint32_t>(type) >= kScalarTypeCount || type == UInt64) return false;
  values.clear();
  positions.clear();
  if (!ValidStatistic(statistic)) return false;
  const size_t width = image.width, height = image.height;
  if (!image.data || width == 0 || height == 0) return true;
  // An empty mask means that all pixels count. For a real one the last row needs no padding: width
  // 5, height 3 and stride 8 need 8 * 2 + 5 = 21 bytes.
  const bool masked = !mask.empty();
  // The mask must hold every pixel it is asked about.
  if (masked && (maskStride < width || mask.size() < maskStride * (height - 1) + width)) return false;
  // Any direction other than horizontal counts as vertical, which gives one value per row;
  // horizontal gives one per column.
  const bool vertical = direction != kProfileHorizontal;
  SAccumulators a;
  ResetAccumulators(a, vertical ? height : width, statistic);
  const uint8_t* m = masked ? mask.data() : nullptr;
  switch (type) {
// Code 7 gets an empty case: the discarded call is still type-checked, but it is not odr-used and
// so needs no instantiation to link against.
#define ZVK_THICK_PROFILE_CASE(code, name, T)                                                             \
  case EDataType(code):                                                                                   \
    if constexpr (code != 7)                                                                              \
      profile::ThickProfileImage(static_cast<const T*>(image.data), width, height, m, maskStride, vertical, \
                                 statistic, a);                                                           \
    break;
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_THICK_PROFILE_CASE)
#undef ZVK_THICK_PROFILE_CASE
    default:
      break;
  }
  FinishThick(a, statistic, values, positions);
  return true;
}

bool GetThickProfileData(std::span<const float> roiValues, std::span<const uint32_t> indices, uint32_t width,
                         uint32_t height, std::vector<float>& values, std::vector<float>& positions,
                         int32_t direction, int32_t statistic) {
  if (!ValidStatistic(statistic) || roiValues.size() < indices.size() || width == 0) return false;
  const bool vertical = direction != kProfileHorizontal;
  // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits, and every index would
  // then be skipped as out of range.
  const uint64_t pixels = uint64_t(width) * height;
  SAccumulators a;
  ResetAccumulators(a, vertical ? height : width, statistic);
  // Runs add(position, value) over the listed pixels. An index past the image is skipped, which
  // keeps the position inside the accumulators. With width 5, index 13 is row 2, column 3.
  auto each = [&](auto&& add) {
    for (size_t i = 0; i < indices.size(); ++i) {
      if (indices[i] >= pixels) continue;
      add(vertical ? indices[i] / width : indices[i] % width, double(roiValues[i]));
    }
  };
  // The count doubles as the "nothing seen yet" flag: without it the initial 0.0 in acc would win
  // as the minimum of 5 and 7. An index listed twice is counted twice.
  each([&](size_t p, double v) {
    const bool first = a.count[p]++ == 0;
    if (statistic == kProfileMin)
      a.acc[p] = (first || v < a.acc[p]) ? v : a.acc[p];
    else if (statistic == kProfileMax)
      a.acc[p] = (first || v > a.acc[p]) ? v : a.acc[p];
    else
      a.acc[p] += v;
  });
  if (statistic == kProfileStdDev) {
    // Needs the complete sums and counts of the first pass. Values 1, 2, 3 have mean 2, so s1 = 0
    // and s2 = 2, and FinishThick returns sqrt(2 / 2) = 1. The s1 term there takes out the
    // rounding error of the mean.
    each([&](size_t p, double v) {
      const double d = v - a.acc[p] / a.count[p];
      a.s1[p] += d;
      a.s2[p] += d * d;
    });
  }
  FinishThick(a, statistic, values, positions);
  return true;
}

// Uses only the size of positions and overwrites the contents. Five points with distance 2 and
// pitch 0.5 get the step 5 * 1 / 4 = 1.25, so they run from 0 to 5, the full width of five pixels.
void SpreadThickProfilePositions(std::vector<float>& positions, double distance, double pitch) {
  const size_t n = positions.size();
  // A single point has no spacing to divide: it lies at the start.
  const double step = n > 1 ? double(n) * distance * pitch / double(n - 1) : 0.0;
  for (size_t i = 0; i < n; ++i) positions[i] = static_cast<float>(double(i) * step);
}

void LineProfilePositions(std::span<const SPoint> points, std::span<const uint32_t> counts, size_t valueCount,
                          const SProfileScale& scale, std::vector<float>& positions) {
  if (!scale.calibrated) {
    positions.resize(valueCount);
    for (size_t i = 0; i < valueCount; ++i) positions[i] = static_cast<float>(i + 1);
    return;
  }
  positions.clear();
  // Pixels spanned along an axis, as single precision; one pixel spans nothing.
  auto extent = [](int from, int to) {
    // Both ends count: x from 0 to 3 spans 4 pixels. An axis that does not move spans 1, which
    // becomes 0 so that a horizontal segment gets no vertical part.
    const double e = static_cast<float>(std::abs(double(to) - double(from)) + 1.0);
    return e > 1.00001 ? e : 0.0;
  };
  size_t start = 0;
  double accumulated = 0.0;
  for (const uint32_t c : counts) {
    // A segment that added no pixel has no end to measure to; a count past the points
    // (counts from elsewhere) ends the walk.
    if (c == 0) continue;
    const size_t end = start + c - 1;
    if (end >= points.size()) break;
    const double ex = extent(points[start].x, points[end].x);
    const double ey = extent(points[start].y, points[end].y);
    // Each axis has its own pixel size, so the length is right for pixels that are not square.
    const double cx = ex * scale.ifovH * scale.distance, cy = ey * scale.ifovV * scale.distance;
    const double len = std::sqrt(cx * cx + cy * cy);
    // The step is len / c, not len / (c - 1): four pixels over a length of 8 lie at 0, 2, 4 and 6,
    // and the next segment begins at 8.
    for (uint32_t i = 0; i < c; ++i) positions.push_back(static_cast<float>(len / c * i + accumulated));
    accumulated += len;
    start = end;
  }
}

bool GetLineProfileData(const TypedImageView& image, std::span<const SPoint> points,
                        std::span<const uint32_t> counts, std::vector<float>& values,
                        std::vector<float>& positions, const SProfileScale& scale) {
  const EDataType type = image.type;
  if (static_cast<uint32_t>(type) >= kScalarTypeCount || type == UInt64) return false;
  values.clear();
  if (points.empty()) return true;
  // The zeros are the result when the image has no data; otherwise SampleLine overwrites each of
  // them.
  values.resize(points.size(), 0.0f);
  if (image.data) {
    switch (type) {
#define ZVK_SAMPLE_LINE_CASE(code, name, T)                                                               \
  case EDataType(code):                                                                                   \
    if constexpr (code != 7)                                                                              \
      profile::SampleLine(static_cast<const T*>(image.data), image.width, image.height, points.data(),    \
                          points.size(), values.data());                                                  \
    break;
      ZVK_SCALAR_ELEMENT_TYPES(ZVK_SAMPLE_LINE_CASE)
#undef ZVK_SAMPLE_LINE_CASE
      default:
        break;
    }
  }
  LineProfilePositions(points, counts, values.size(), scale, positions);
  return true;
}

void GetLineProfileData(std::span<const float> roiValues, std::span<const uint32_t> indices, uint32_t width,
                        std::span<const SPoint> points, std::span<const uint32_t> counts,
                        std::vector<float>& values, std::vector<float>& positions, const SProfileScale& scale) {
  values.clear();
  if (counts.empty()) return;
  // Values and indices are paired by position, so the tail of the longer span is ignored.
  const size_t n = std::min(roiValues.size(), indices.size());
  const auto listed = indices.first(n);
  // The reducer lists a ROI's pixels in row order: a sorted list is searched by halving,
  // which finds the same first equal entry as a walk in order.
  const bool sorted = std::is_sorted(listed.begin(), listed.end());
  for (const SPoint& p : points) {
    // Computed in signed 64 bits and range-checked before narrowing, so that a negative or
    // oversized index cannot wrap onto a listed pixel. A point whose index is not listed yields 0.
    const int64_t index = int64_t(p.y) * width + p.x;
    float v = 0.0f;
    if (index >= 0 && index <= int64_t(UINT32_MAX)) {
      const auto key = static_cast<uint32_t>(index);
      const auto it = sorted ? std::lower_bound(listed.begin(), listed.end(), key)
                             : std::find(listed.begin(), listed.end(), key);
      if (it != listed.end() && *it == key) v = roiValues[size_t(it - listed.begin())];
    }
    values.push_back(v);
  }
  LineProfilePositions(points, counts, values.size(), scale, positions);
}

}  // namespace zvk::reduce
