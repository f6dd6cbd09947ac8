#pragma once
// Helpers shared by the filter families: packing a frame into back-to-back rows, the
// fixed eight-band split of the subtraction filters, the pixel blocks of the history
// filters, and the output image's shape checks.

#include <cstddef>
#include <cstdint>
#include <cstring>


#include "zvk/ParallelRanges.h"
#include "zvk/TypedData.h"

namespace zvk::ir::detail {

/// True for the two element types the filters work on.
inline bool IsFilterable(const TypedImageView& v) {
  return (v.type == UInt16 || v.type == Flt32) && v.data && v.width > 0 && v.height > 0 &&
         v.width <= UINT32_MAX && v.height <= UINT32_MAX && v.width * v.height < (uint64_t{1} << 32) &&
         v.rowStride >= v.width * DataTypeWidth(v.type);
}

/// Copies the first plane of `src` row by row into the packed image `dst` (same type and
/// size, allocated by the caller).
inline void CopyRows(TypedImage& dst, const TypedImageView& src) {
  const size_t rowBytes = size_t(src.width) * DataTypeWidth(src.type);
  auto* out = static_cast<uint8_t*>(dst.data);
  const auto* in = static_cast<const uint8_t*>(src.data);
  if (src.rowStride == rowBytes) {
    std::memcpy(out, in, rowBytes * size_t(src.height));
    return;
  }
  for (uint64_t y = 0; y < src.height; ++y) std::memcpy(out + y * rowBytes, in + y * src.rowStride, rowBytes);
}

/// A packed view of `input`: the input itself when its rows are back to back, else a copy
/// in `scratch`. Null data when the copy could not be allocated.
inline TypedImageView Packed(const TypedImageView& input, TypedImage& scratch) {
  if (input.rowStride == input.width * DataTypeWidth(input.type)) return input;
  if (scratch.type != input.type || scratch.width != input.width || scratch.height != input.height) {
    if (!scratch.Allocate(input.type, input.width, input.height)) return {};
  }
  CopyRows(scratch, input);
  return scratch.view();
}

/// Makes `image` a packed image of the given shape unless it already is one.
inline bool EnsureImage(TypedImage& image, EDataType type, uint64_t width, uint64_t height) {
  if (image.data && image.type == type && image.width == width && image.height == height) return true;
  return image.Allocate(type, width, height);
}

/// Frees the pixels but keeps the element type, as a restart does.
inline void ClearKeepType(TypedImage& image) {
  const EDataType type = image.type;
  image.Reset();
  image.type = type;
}

/// Runs body(band, begin, end) over the eight bands of n pixels (band 7 runs to n).
template <typename Body>
void ForEightBands(size_t n, const Body& body) {
  const size_t b = n / 8;
  ForEachRangeParallel(8, 1, [&](size_t first, size_t last) {
    for (size_t k = first; k < last; ++k) {
      const int band = static_cast<int>(k);
      const size_t begin = size_t(band) * b;
      const size_t end = band == 7 ? n : begin + b;
      body(band, begin, end);
    }
  });
}

/// The smallest of n values, band minima combined in order so that the result does not
/// depend on the threads; needs n > 7 (every band non-empty).
inline float BandMinimum(const float* values, size_t n) {
  float minima[8] = {};
  ForEightBands(n, [&](int band, size_t begin, size_t end) {
    float m = values[begin];
    for (size_t p = begin + 1; p < end; ++p) m = values[p] < m ? values[p] : m;
    minima[band] = m;
  });
  float m = minima[0];
  for (float v : minima) m = v < m ? v : m;
  return m;
}

/// Runs body(begin, end) over blocks of about 16k of the n pixels in parallel. For
/// per-pixel work, whose result does not depend on the split.
template <typename Body>
void ForPixelBlocks(size_t n, const Body& body) {
  ForEachRangeParallel(n, 16384, body);
}

}  // namespace zvk::ir::detail
