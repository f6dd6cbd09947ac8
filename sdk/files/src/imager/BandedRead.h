#pragma once
// Reading a frame's bytes in bands on the task scheduler's threads, each band handed to the
// format's per-pixel pass (a mask, a byte swap) by the thread that read it, while the band
// still sits in that core's cache: a pass after one whole read has to fetch the frame back
// from memory, which cost a quarter of the read.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "zvk/IFile.h"
#include "zvk/ParallelRanges.h"

namespace zvk::file {

// Bytes a band reads: enough that each positional read's system call and task cost little
// against its copy and that the kernel's read-ahead still sees long runs when the file
// comes from the disk, few enough that a 1280 x 1024 16-bit frame spreads over five cores
// and a band stays in a core's second-level cache for its pass. 256 KiB and 1 MiB were
// measured as well (1280 x 1024 big-endian SFMOV, four cores): the same from the page
// cache within the machine's noise, 1 MiB steadier from the disk, 256 KiB less so.
inline constexpr uint64_t kReadBandBytes = 512 * 1024;

// Reads `bytes` bytes at `offset` of `file` into `data` by `ReadAt` in bands of about
// kReadBandBytes (whole elements of `unit` bytes), and calls pass(band, length) on each band
// once it has all arrived, on the thread that read it. False when any band came up short;
// the bands that arrived stay. Only for streams whose `canReadAtConcurrently` is true.
template <typename Pass>
bool ReadInBands(IFile& file, uint8_t* data, uint64_t bytes, int64_t offset, uint32_t unit, const Pass& pass,
                 uint64_t bandBytes = kReadBandBytes) {
  const uint64_t element = std::max<uint32_t>(unit, 1);
  const uint64_t band = std::max<uint64_t>(bandBytes / element, 1) * element;
  const size_t bands = static_cast<size_t>((bytes + band - 1) / band);
  std::atomic<bool> ok{true};
  const auto readBands = [&](size_t first, size_t last) {
    for (size_t b = first; b < last; ++b) {
      const uint64_t at = b * band;
      const auto length = static_cast<uint32_t>(std::min(band, bytes - at));
      if (file.ReadAt(data + at, length, offset + static_cast<int64_t>(at)) != length) {
        ok.store(false, std::memory_order_relaxed);
        continue;
      }
      pass(data + at, length);
    }
  };
  // In a group of its own: a band skipped because the caller's group was cancelled would
  // leave the frame part-read with nothing to say so.
  if (bands <= 1)
    readBands(0, bands);
  else
    ForEachRangeIsolated(bands, 1, readBands);
  return ok.load(std::memory_order_relaxed);
}

}  // namespace zvk::file
