#pragma once
// The memcpy yardstick of the imaging benchmarks: copies over ranges on the TBB threads,
// as the kernels split their work, so that a kernel and its yardstick share the threads
// the benchmark allows (see BenchThreads.h).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zvk/ParallelRanges.h"

namespace zvk::bench {

/// Cold runs rotate through buffers of at least this many bytes in all, well beyond the
/// last-level cache, so that their data comes from memory.
inline constexpr size_t kColdBytes = size_t(256) << 20;

/// memcpy of `bytes` in ranges of `grain` bytes on the TBB threads (one range runs on the
/// caller's thread alone).
inline void ParallelCopy(uint8_t* dst, const uint8_t* src, size_t bytes, size_t grain) {
  if (bytes <= grain) {
    std::memcpy(dst, src, bytes);
    return;
  }
  ForEachRangeParallel(bytes, grain, [&](size_t begin, size_t end) {
    std::memcpy(dst + begin, src + begin, end - begin);
  });
}

}  // namespace zvk::bench
