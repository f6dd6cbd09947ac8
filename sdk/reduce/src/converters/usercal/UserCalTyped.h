#pragma once
// Shared by the typed forms of the three temperature models: the dispatch over the four
// float/double pairs, the addressing of whole arrays and index lists, and the region walks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/reduce/Converter.h"

namespace zvk::reduce::usercal {

// Calls run(Out* dst, const In* src) for the pair of element types and returns its result,
// or false when either side is neither float nor double. The destination is tested first.
template <typename TRun>
bool WithFloatPair(STypedData dst, STypedData src, TRun&& run) {
  const bool srcFloating = src.type == Flt32 || src.type == Flt64;
  if (dst.type == Flt64 && srcFloating) {
    auto* out = static_cast<double*>(dst.data);
    if (src.type == Flt64) return run(out, static_cast<const double*>(src.data));
    return run(out, static_cast<const float*>(src.data));
  }
  if (dst.type == Flt32 && srcFloating) {
    auto* out = static_cast<float*>(dst.data);
    if (src.type == Flt64) return run(out, static_cast<const double*>(src.data));
    return run(out, static_cast<const float*>(src.data));
  }
  return false;
}

// Where element i of an array form reads its source.
struct SAt {
  size_t operator()(size_t i) const { return i; }
};
struct SAtList {
  const unsigned int* idx;
  size_t operator()(size_t i) const { return idx[i]; }
};

// The region walks: visit(position in the frame) for each taken pixel in output order. Rows
// and columns count in 32 bits, so a range ending at 65535 ends too.
template <typename TVisit>
void WalkRect(SArea area, unsigned width, TVisit&& visit) {
  if (area.bottom < area.top || area.right < area.left) return;
  for (uint32_t row = area.top; row <= area.bottom; ++row) {
    const size_t base = size_t{row} * width;
    for (uint32_t col = area.left; col <= area.right; ++col) visit(base + col);
  }
}

template <typename TVisit>
void WalkLines(const std::vector<SScanLine>& lines, unsigned width, TVisit&& visit) {
  for (const SScanLine& line : lines) {
    const size_t base = size_t{line.row} * width;
    for (uint32_t col = line.x0; col <= line.x1; ++col) visit(base + col);
  }
}

template <typename TVisit>
void WalkMask(SArea area, unsigned width, const unsigned char* mask, unsigned maskStride,
              TVisit&& visit) {
  if (area.bottom < area.top || area.right < area.left) return;
  for (uint32_t row = area.top; row <= area.bottom; ++row) {
    const size_t base = size_t{row} * width;
    const unsigned char* maskRow = mask + size_t{row} * maskStride;
    for (uint32_t col = area.left; col <= area.right; ++col)
      if (maskRow[col] != 0) visit(base + col);
  }
}

}  // namespace zvk::reduce::usercal
