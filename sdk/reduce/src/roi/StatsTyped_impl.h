/*
 * Measures whole frames, batches of masked regions and lists of pixels, for one element type at a
 * time. Frame passes cut the rows into bands, measure the bands in parallel into separate SBand
 * slots, combine the slots in row order and let FinishImageStats turn the total into a record. The
 * band layout depends only on the frame size, so the order of the floating-point additions does
 * not change with the number of threads. ListStats walks its list in one serial loop and writes
 * the record directly.
 */
#pragma once
// The typed passes of the batch statistics, instantiated once per element type in the
// generated Stats_<type>.cpp units (from Stats_source.cpp.in), so that no one unit
// compiles every type.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "roi/GetStats_impl.h"
#include "zvk/ParallelRanges.h"
#include "zvk/reduce/Stats.h"

namespace zvk::reduce::stats {

// Defined in Stats.cpp, shared with the incremental calculator.
void FinishMoments(CStats& s, uint32_t n);
void SetCenterPosition(CStats& s);

// Row-major index to position: in a frame 640 wide, 1285 gives x = 5, y = 2. IndexOf is the
// inverse.
inline SPoint PointOf(int64_t index, size_t width) {
  return {static_cast<int32_t>(index % static_cast<int64_t>(width)),
          static_cast<int32_t>(index / static_cast<int64_t>(width))};
}

// Computed in 64 bits; the result fits int32_t as long as the frame has at most INT32_MAX pixels.
inline int32_t IndexOf(SPoint p, size_t width) {
  return static_cast<int32_t>(static_cast<int64_t>(p.y) * static_cast<int64_t>(width) + p.x);
}


struct SBandLayout {
  size_t rowsPerBand = 1;
  size_t bands = 0;
};

// Aims at kBandPixels pixels a band, with at least one row, and rounds the band count up. If
// kBandPixels were 1000, a frame 300 wide and 10 high would get 3 rows a band and 4 bands, the
// last with one row. The width must not be zero.
inline SBandLayout BandLayout(size_t width, size_t height) {
  SBandLayout l;
  l.rowsPerBand = std::max<size_t>(1, kBandPixels / width);
  l.bands = (height + l.rowsPerBand - 1) / l.rowsPerBand;
  // Callers size their storage by kMaxBands, so tall frames get thicker bands instead of more.
  // With a limit of 8, 17 rows give 3 rows a band and 6 bands: rounding up may leave fewer than
  // the limit, never more.
  if (l.bands > kMaxBands) {
    l.rowsPerBand = (height + kMaxBands - 1) / kMaxBands;
    l.bands = (height + l.rowsPerBand - 1) / l.rowsPerBand;
  }
  return l;
}

template <typename T, bool kMask, bool kStatus>
SBand RunBands(const T* image, size_t width, size_t height, const uint8_t* mask,
                      size_t maskStride, const uint8_t* status) {
  // Plain copies, not a structured binding: clang 14 refuses a lambda capture of one.
  const auto layout = BandLayout(width, height);
  const size_t rowsPerBand = layout.rowsPerBand, bands = layout.bands;
  // One slot per band in a fixed array: tasks share no result, and nothing is allocated for them.
  std::array<SBand, kMaxBands> parts;
  auto runBand = [&](size_t k) {
    const size_t begin = k * rowsPerBand;
    const size_t end = std::min(height, begin + rowsPerBand);
    StatsBand<T, kMask, kStatus>(image, width, begin, end, mask, maskStride, status, parts[k]);
  };
  // A single band runs on the calling thread; with no bands, the default part becomes the total.
  if (bands <= 1) {
    if (bands == 1) runBand(0);
  } else {
    // The combination below reads every slot, so it relies on all ranges being finished when this
    // call returns.
    ForEachRangeParallel(bands, 1, [&](size_t rBegin, size_t rEnd) {
      for (size_t k = rBegin; k != rEnd; ++k) runBand(k);
    });
  }
  // Adding doubles in another order can round differently, so parts are combined by band number,
  // not in order of completion.
  SBand total = parts[0];
  for (size_t k = 1; k < bands; ++k) CombineBands(total, parts[k]);
  return total;
}

// Value and status at the centre of the bounding box: one, two or four pixels.
template <typename T>
void CenterValue(CStats& s, const T* image, size_t width, size_t height, const uint8_t* status) {
  // Clamping keeps the reads inside the frame even if the bounds behind the centre do not belong
  // to it.
  auto clampTo = [](float v, size_t size) {
    const long i = static_cast<long>(v);
    return static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(size) - 1));
  };
  const size_t x0 = clampTo(std::floor(s.centerPosition.x), width);
  const size_t x1 = clampTo(std::ceil(s.centerPosition.x), width);
  const size_t y0 = clampTo(std::floor(s.centerPosition.y), height);
  const size_t y1 = clampTo(std::ceil(s.centerPosition.y), height);
  auto value = [&](size_t x, size_t y) { return static_cast<double>(image[y * width + x]); };
  auto stat = [&](size_t x, size_t y) -> uint8_t { return status ? status[y * width + x] : 0; };
  if (x0 == x1 && y0 == y1) {
    s.centerValue = value(x0, y0);
    s.centerStatus = stat(x0, y0);
  } else if (x0 == x1) {
    // The centre lies between two rows of one column, so the two pixels are averaged and their
    // status bits merged.
    s.centerValue = (value(x0, y0) + value(x0, y1)) * 0.5;
    s.centerStatus = stat(x0, y0) | stat(x0, y1);
  } else {
    // Also serves a centre between two columns of one row: y0 equals y1, each pixel is counted
    // twice, and (a + a + b + b) / 4 is still the mean of a and b.
    s.centerValue = (value(x0, y0) + value(x0, y1) + value(x1, y0) + value(x1, y1)) * 0.25;
    s.centerStatus = stat(x0, y0) | stat(x0, y1) | stat(x1, y0) | stat(x1, y1);
  }
}

// The record of a pass whose bands, combined in row order, gave `b`.
template <typename T>
void FinishImageStats(CStats& s, const SBand& b, const T* image, size_t width, size_t height, bool mask,
                      const uint8_t* status) {
  s.minStatus = s.maxStatus = s.centerStatus = 0;
  s.sum = b.sum;
  // Holds the sum of squares until FinishMoments below.
  s.variance = b.squares;
  s.numPixels = b.count;
  s.statusOr = b.statusOr;
  if (mask) {
    s.minValue = s.maxValue = 0.0;
    // A negative right edge means the bands recorded no bounds.
    if (b.right >= 0) {
      s.boundsMin = {b.left, b.top};
      s.boundsMax = {b.right, b.bottom};
    }
  } else {
    s.boundsMin = {0, 0};
    s.boundsMax = {static_cast<int32_t>(width) - 1, static_cast<int32_t>(height) - 1};
  }
  if (b.count > 0) {
    s.minValue = b.minValue, s.minPosition = PointOf(b.minIndex, width), s.minStatus = b.minStatus;
    s.maxValue = b.maxValue, s.maxPosition = PointOf(b.maxIndex, width), s.maxStatus = b.maxStatus;
  }
  // With a status image, excluded pixels can still set the raw extremes, so these come from the
  // bands' separate raw fields.
  if (status) {
    if (b.rawMinIndex >= 0) {
      s.rawMinValue = b.rawMin, s.rawMinPosition = PointOf(b.rawMinIndex, width);
      s.rawMaxValue = b.rawMax, s.rawMaxPosition = PointOf(b.rawMaxIndex, width);
    }
  } else {
    // Every selected pixel counts: the raw extremes are the valid ones.
    s.rawMinValue = s.minValue, s.rawMinPosition = s.minPosition;
    s.rawMaxValue = s.maxValue, s.rawMaxPosition = s.maxPosition;
  }
  // Derived from the positions rather than from b, so index and position agree even where a
  // position was left as it came in.
  s.minIndex = IndexOf(s.minPosition, width);
  s.maxIndex = IndexOf(s.maxPosition, width);
  s.rawMinIndex = IndexOf(s.rawMinPosition, width);
  s.rawMaxIndex = IndexOf(s.rawMaxPosition, width);
  if (mask) {
    // These are the corners of the bounding box, which need not be selected pixels. For bounds (2,
    // 1) to (5, 3) in a frame 10 wide they are 12 and 35, and the box is 4 x 3.
    s.firstIndex = IndexOf(s.boundsMin, width);
    s.lastIndex = IndexOf(s.boundsMax, width);
    s.boundsWidth = s.boundsMax.x - s.boundsMin.x + 1;
    s.boundsHeight = s.boundsMax.y - s.boundsMin.y + 1;
  } else {
    s.firstIndex = 0;
    s.lastIndex = static_cast<int32_t>(width * height - 1);
    s.boundsWidth = static_cast<int32_t>(width);
    s.boundsHeight = static_cast<int32_t>(height);
  }
  FinishMoments(s, s.numPixels);
  // Must come after the bounds are set and before CenterValue, which reads the centre position.
  SetCenterPosition(s);
  CenterValue(s, image, width, height, status);
}

template <typename T>
void ImageStats(CStats& s, const T* image, size_t width, size_t height, const uint8_t* mask,
                size_t maskStride, const uint8_t* status) {
  // Mask and status become template arguments, so each combination has its own compiled pass.
  SBand b;
  if (mask && status)
    b = RunBands<T, true, true>(image, width, height, mask, maskStride, status);
  else if (mask)
    b = RunBands<T, true, false>(image, width, height, mask, maskStride, nullptr);
  else if (status)
    b = RunBands<T, false, true>(image, width, height, nullptr, 0, status);
  else
    b = RunBands<T, false, false>(image, width, height, nullptr, 0, nullptr);
  FinishImageStats(s, b, image, width, height, mask != nullptr, status);
}

// A masked region's share of rows [y0, y1): only the rows and columns of its rectangle
// [left, right) x [top, bottom) that the band covers.
template <typename T>
void MaskedRegionBand(const T* image, size_t width, size_t y0, size_t y1, const uint8_t* mask, size_t stride,
                      size_t left, size_t top, size_t right, size_t bottom, const uint8_t* status, SBand& part,
                      const CBandedStats::SMaskRow* rows = nullptr) {
  // Intersects the band with the rectangle: band rows 128 to 192 and a region from 150 to 400
  // leave 150 to 192. With no common rows, part keeps its initial value.
  const size_t from = std::max(y0, top), to = std::min(y1, bottom);
  if (from >= to) return;
  if (status)
    StatsBand<T, true, true>(image, width, from, to, mask, stride, status, part, left, right, rows);
  else
    StatsBand<T, true, false>(image, width, from, to, mask, stride, nullptr, part, left, right, rows);
}

// Several masked regions of one frame: each band task measures, for every region that
// covers some of its rows, those rows only, so rows shared by regions are read from memory
// once. The bands are those of a single region's pass and are combined in the same order,
// which keeps every record what that pass gives. `parts` holds count x bands results.
template <typename T>
void RegionStats(const SRegionJob* jobs, size_t count, const T* image, size_t width, size_t height,
                 const uint8_t* status, SBand* parts) {
  const auto layout = BandLayout(width, height);
  const size_t rowsPerBand = layout.rowsPerBand, bands = layout.bands;  // as in RunBands
  auto runBand = [&](size_t k) {
    const size_t y0 = k * rowsPerBand, y1 = std::min(height, y0 + rowsPerBand);
    // Regions are the inner loop, so one task reads a band's rows for all of them in turn. Tasks
    // differ in k and therefore never write the same slot.
    for (size_t j = 0; j < count; ++j) {
      const SRegionJob& r = jobs[j];
      MaskedRegionBand(image, width, y0, y1, r.mask, r.stride, r.left, r.top, r.right, r.bottom, status,
                       parts[j * bands + k]);
    }
  };
  ForEachRangeParallel(bands, 1, [&](size_t rBegin, size_t rEnd) {
    for (size_t k = rBegin; k != rEnd; ++k) runBand(k);
  });
  // Runs only after all bands are measured. Every job carries a mask, hence the constant true.
  for (size_t j = 0; j < count; ++j) {
    SBand total = parts[j * bands];
    for (size_t k = 1; k < bands; ++k) CombineBands(total, parts[j * bands + k]);
    FinishImageStats(*jobs[j].stats, total, image, width, height, true, status);
  }
}

// The extremes' index fields hold places in the list, not pixel indices; firstIndex and lastIndex
// are pixel indices of the bounding box corners.
template <typename T>
void ListStats(CStats& s, const T* values, const uint8_t* statuses, const uint32_t* indices,
               size_t count, const uint8_t* frameStatus, uint16_t width, uint16_t height) {
  s.sum = s.variance = 0.0;
  s.statusOr = s.minStatus = s.maxStatus = 0;
  // The whole frame stands as the bounds only for an empty list; the first entry replaces it.
  s.boundsMin = {0, 0};
  s.boundsMax = {width - 1, height - 1};
  uint32_t n = 0;
  size_t minAt = 0, maxAt = 0, rawMinAt = 0, rawMaxAt = 0;
  for (size_t i = 0; i < count; ++i) {
    const double v = static_cast<double>(values[i]);
    const int32_t x = static_cast<int32_t>(indices[i] % width);
    const int32_t y = static_cast<int32_t>(indices[i] / width);
    // Raw extremes and bounds start from the first entry, before the status test, so excluded
    // pixels count towards them.
    if (i == 0) {
      s.rawMinValue = s.rawMaxValue = v;
      s.boundsMin = s.boundsMax = {x, y};
    } else {
      if (v > s.rawMaxValue) s.rawMaxValue = v, rawMaxAt = i;
      if (v < s.rawMinValue) s.rawMinValue = v, rawMinAt = i;
      s.boundsMin = {std::min(s.boundsMin.x, x), std::min(s.boundsMin.y, y)};
      s.boundsMax = {std::max(s.boundsMax.x, x), std::max(s.boundsMax.y, y)};
    }
    // The frame's status decides exclusion, whereas the list's own status is what gets recorded.
    // Without a frame status nothing is excluded.
    if (frameStatus && (frameStatus[indices[i]] & kStatsExcludedStatus)) continue;
    const uint8_t st = statuses[i];
    s.statusOr |= st;
    // Tests n, not i, because earlier entries may have been excluded.
    if (n == 0) {
      s.minValue = s.maxValue = v;
      minAt = maxAt = i;
      s.minStatus = s.maxStatus = st;
    } else {
      if (v > s.maxValue) s.maxValue = v, maxAt = i, s.maxStatus = st;
      if (v < s.minValue) s.minValue = v, minAt = i, s.minStatus = st;
    }
    s.sum += v;
    s.variance += v * v;
    ++n;
  }
  s.numPixels = n;
  if (n > 0) {
    s.minIndex = static_cast<int32_t>(minAt), s.maxIndex = static_cast<int32_t>(maxAt);
    // The list place is turned into a pixel index first: if the minimum is entry 2 and indices[2]
    // is 1285, a width of 640 gives (5, 2).
    s.minPosition = PointOf(indices[minAt], width);
    s.maxPosition = PointOf(indices[maxAt], width);
  }
  if (count > 0) {
    s.rawMinIndex = static_cast<int32_t>(rawMinAt), s.rawMaxIndex = static_cast<int32_t>(rawMaxAt);
    s.rawMinPosition = PointOf(indices[rawMinAt], width);
    s.rawMaxPosition = PointOf(indices[rawMaxAt], width);
    s.firstIndex = IndexOf(s.boundsMin, width);
    s.lastIndex = IndexOf(s.boundsMax, width);
    s.boundsWidth = s.boundsMax.x - s.boundsMin.x + 1;
    s.boundsHeight = s.boundsMax.y - s.boundsMin.y + 1;
  } else {
    s.firstIndex = 0;
    s.lastIndex = static_cast<int32_t>(uint32_t{width} * height) - 1;
    s.boundsWidth = s.boundsHeight = 0;
  }
  // Divides by the valid count n, not by the length of the list.
  FinishMoments(s, n);
  SetCenterPosition(s);
}


}  // namespace zvk::reduce::stats
