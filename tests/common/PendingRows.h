#pragma once
// Reads a frame's pending rows as the reducer's frame pass does: in bands of rows side by
// side on the scheduler's threads, here from the last band to the first, so that no band
// can lean on the one read before it.

#include <atomic>
#include <cstddef>

#include "zvk/ParallelRanges.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::test {

inline bool ReadRowsBackwards(file::IPendingFrameRead& pending, unsigned rows, unsigned rowsPerBand) {
  const size_t bands = (rows + rowsPerBand - 1) / rowsPerBand;
  std::atomic<bool> ok{true};
  ForEachRangeIsolated(bands, 1, [&](size_t first, size_t last) {
    for (size_t k = first; k != last; ++k) {
      const auto band = static_cast<unsigned>(bands - 1 - k);
      if (!pending.ReadRows(band * rowsPerBand, band * rowsPerBand + rowsPerBand)) ok = false;
    }
  });
  return ok;
}

}  // namespace zvk::test
