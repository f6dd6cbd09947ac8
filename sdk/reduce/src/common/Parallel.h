#pragma once
// How the typed-pixel families spread one call over the task scheduler (the core's ranges,
// named here for the families), and the overlap and count rules they share.

#include <cstddef>
#include <cstdint>

#include "zvk/ParallelRanges.h"

namespace zvk::reduce {

using zvk::ForEachRange;
using zvk::ForEachRangeParallel;
using zvk::kPixelGrain;
using zvk::TRangeBody;

/// True when the byte ranges [a, a + aBytes) and [b, b + bBytes) share memory.
inline bool Overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes) {
  const auto x = reinterpret_cast<uintptr_t>(a);
  const auto y = reinterpret_cast<uintptr_t>(b);
  return x < y + bBytes && y < x + aBytes;
}

/// The counts of these families are unsigned 32-bit numbers taken as signed: 0 and every
/// count of 2^31 or more process nothing.
inline bool CountProcessesNothing(unsigned int n) { return static_cast<int32_t>(n) <= 0; }

}  // namespace zvk::reduce
