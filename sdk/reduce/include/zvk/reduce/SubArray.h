#pragma once
/// \file
/// Gathering listed pixels of a typed frame into a compact typed array, and turning pixel
/// indices back into image coordinates for scan-line, whole-image and rectangle regions.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/Values.h"
#include "zvk/reduce/Converter.h"

namespace zvk::reduce::priv {

/// One element converted as the gathers convert it: integers keep their low bits,
/// floating-point values into an integer type are truncated toward zero and wrap
/// (NaN and infinities give 0), everything else is the language's conversion.
template <class TOut, class TIn>
inline TOut ConvertElement(TIn v) noexcept {
  if constexpr (std::is_floating_point_v<TIn> && std::is_integral_v<TOut>) {
    return DoubleToInteger<TOut>(static_cast<double>(v));
  } else {
    return static_cast<TOut>(v);
  }
}

}  // namespace zvk::reduce::priv

/// dst[i] = src[indices[i]] converted to TOut for i < n; zeroes status[i] when `status` is
/// given. Every index must lie inside `src`; nothing is checked.
template <class TIn, class TOut>
void ConvertSubArray(TIn* src, TOut* dst, uint8_t* status, const uint32_t* indices, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) dst[i] = zvk::reduce::priv::ConvertElement<TOut>(src[indices[i]]);
  if (status != nullptr)
    for (uint32_t i = 0; i < n; ++i) status[i] = 0;
}

/// The gather of `ConvertSubArray` carrying each pixel's status byte along; both status
/// arrays are required.
template <class TIn, class TOut>
void GetImageData(const TIn* src, const uint8_t* srcStatus, TOut* dst, uint8_t* dstStatus, const uint32_t* indices,
                  uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t s = indices[i];
    dst[i] = zvk::reduce::priv::ConvertElement<TOut>(src[s]);
    dstStatus[i] = srcStatus[s];
  }
}

namespace zvk::reduce {

/// Gathers the `n` listed pixels of `src` into `dst` (element types 0 to 9 on both sides),
/// with their status bytes when both status arrays are given; a given `dstStatus` without
/// `srcStatus` is zeroed. False, with nothing written, for an element type above 9. The
/// caller guarantees that the indices lie inside `src` and that the outputs hold `n`.
bool GetImageData(STypedData src, const uint8_t* srcStatus, STypedData dst, uint8_t* dstStatus,
                  const uint32_t* indices, uint32_t n);

/// Runs `ConvertSubArray` for the element types of `src` and `dst`; false, with nothing
/// written, for an element type above 9.
bool ConvertSubArray(STypedData src, STypedData dst, uint8_t* status, const uint32_t* indices, uint32_t n);

/// Points of indices into a region listed as scan lines, taken in order: the first line's
/// pixels are indices 0..len-1, the next line's follow. `points` is resized to the index
/// count; a point whose index no line covers keeps its value ((0, 0) when new).
void IndiciesToPoints(const std::vector<SScanLine>& lines, const std::vector<uint32_t>& indices,
                      std::vector<SPoint>& points);
/// Points of indices into a row-major image `width` pixels wide (`height` is not used).
/// A width of 0 names no pixel: the points are resized and left as they are.
void IndiciesToPoints(uint16_t width, uint16_t height, const std::vector<uint32_t>& indices,
                      std::vector<SPoint>& points);
/// Points of indices into a rectangle, row-major from its top-left corner (`bottom` is not
/// used). A rectangle of width 0 (as `right` + 1 - `left` modulo 65536) is handled as a
/// width of 0 above.
void IndiciesToPoints(SArea area, const std::vector<uint32_t>& indices, std::vector<SPoint>& points);

}  // namespace zvk::reduce
