#pragma once
// The correction members: one instantiation of each template per pair of element types,
// defined in the generated per-source units and reached only through the dispatchers.

#include <cstddef>

#include "zvk/TypedData.h"

namespace zvk::reduce::nuc {

/// True for the pairs that have a correction member, plain and per preset alike.
constexpr bool Serves(EDataType dst, EDataType src) {
  const auto d = static_cast<uint32_t>(dst);
  const auto s = static_cast<uint32_t>(src);
  if (d > 9 || s > 9 || d == UInt64 || s == UInt64) return false;
  return !(d == Int32 && s == Int8);
}

/// Range member: pixels [begin, end) of an n-pixel frame, pixel i stored at out[i - begin],
/// with the values the plain member gives them; `out` overlaps neither `src` nor a table.
/// Returns the number of map entries in the range that name no pixel; nothing is done for
/// a count the plain member refuses or a range not inside the frame.
template <typename TOut, typename TIn>
unsigned int CorrectPixels(TOut* out, const TIn* src, size_t begin, size_t end, unsigned int n,
                           const float* gain, const short* offset, const unsigned int* map,
                           bool clamp, double minValue, double maxValue);

}  // namespace zvk::reduce::nuc

/// Plain member: corrects n pixels; returns the number of map entries outside the frame.
template <typename TOut, typename TIn>
unsigned int ApplyNUC(TOut* dst, const TIn* src, unsigned int n, const float* gain,
                      const short* offset, const unsigned int* map, bool clamp, double minValue,
                      double maxValue);

/// Per-preset member: corrects n pixels with the tables of each pixel's preset; returns the
/// number of pixels whose preset or map entry lay outside the tables or the frame.
template <typename TOut, typename TIn>
unsigned int ApplyNUC(TOut* dst, const TIn* src, const unsigned char* presetMap,
                      unsigned int n, const float* const* gains, const short* const* offsets,
                      const unsigned int* const* maps, bool clamp, double minValue,
                      double maxValue, unsigned int presetCount);
