#pragma once
// The resampling the fusion needs (crop scaling, the thermal resize, alignment warps) on
// 8-bit pixels of one or three channels. Private to the fusion.

#include <cstdint>
#include <vector>

namespace zvk::ir::fusion {

/// 8-bit pixels of `channels` bytes (1 or 3) in rows of `stride` bytes.
struct SPlane {
  uint8_t* data = nullptr;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t stride = 0;
  int channels = 3;
};

/// One destination column's or row's two source samples.
struct STap {
  uint64_t first = 0;   // index of the left (upper) sample
  uint64_t second = 0;  // index of the right (lower) sample, equal at the edges
  float weight = 0.0f;  // of the second sample
};

/// What a resize works out from the sizes alone (its taps) and the rows it interpolates,
/// kept by the resize's owner: a call with the sizes of the one before reuses them and
/// allocates nothing. One call at a time per scratch; a call site keeps its own, as
/// resizes of different owners may run at once or one inside another's task.
struct SResampleScratch {
  std::vector<STap> columns;              // bilinear, per destination column
  std::vector<STap> rows;                 // bilinear, per destination row
  std::vector<uint64_t> nearestColumns;   // nearest, the byte offset of each column's pixel
  uint64_t bilinearSizes[4] = {};         // source width, height, destination width, height
  uint64_t nearestSizes[2] = {};          // source width and destination width
  int nearestChannels = 0;
  std::vector<std::vector<float>> values;  // two interpolated rows per scheduler thread
};

/// dst(x, y) = src(floor(x * sw / dw), floor(y * sh / dh)). Both planes have the same
/// channel count; neither may be empty.
void ResizeNearest(const SPlane& src, const SPlane& dst, SResampleScratch& scratch);
/// As above with scratch of its own: allocates on every call.
void ResizeNearest(const SPlane& src, const SPlane& dst);

/// Bilinear on pixel centres, edges clamped, rounded to the nearest level.
void ResizeBilinear(const SPlane& src, const SPlane& dst, SResampleScratch& scratch);
/// As above with scratch of its own: allocates on every call.
void ResizeBilinear(const SPlane& src, const SPlane& dst);

/// dst(x, y) = src(M^-1 (x, y)) with bilinear interpolation and black outside `src`. `m`
/// is the transform from source to destination in row order: nine values (perspective)
/// or the first six (affine). False, with `dst` untouched, when `m` is not invertible or
/// not finite.
bool Warp(const SPlane& src, const SPlane& dst, const double m[9], bool perspective);

/// Calls body(first, last) over the rows [0, rows) of a width-wide image in ranges of
/// about 16k pixels, on the caller's thread when one range covers them.
template <typename Body>
void ForRowRanges(uint64_t rows, uint64_t width, const Body& body);

}  // namespace zvk::ir::fusion

#include "zvk/ParallelRanges.h"

namespace zvk::ir::fusion {

template <typename Body>
void ForRowRanges(uint64_t rows, uint64_t width, const Body& body) {
  const uint64_t grain = width >= 16384 ? 1 : 16384 / (width ? width : 1);
  if (rows <= grain) {
    if (rows > 0) body(uint64_t{0}, rows);
    return;
  }
  ForEachRangeParallel(rows, grain, [&](size_t begin, size_t end) { body(uint64_t{begin}, uint64_t{end}); });
}

}  // namespace zvk::ir::fusion
