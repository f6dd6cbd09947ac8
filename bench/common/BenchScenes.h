#pragma once
// The 16-bit scene several kernel benchmarks process: a smooth spread of about 30000
// levels (10000 at the top left, 40000 at the bottom right) with a little pixel noise.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvk::bench {

/// Row-major width x height levels, with noise below 2^(32 - noiseShift).
inline std::vector<uint16_t> SmoothScene16(size_t width, size_t height, int noiseShift = 24) {
  std::vector<uint16_t> src(width * height);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      const uint32_t noise = ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u)) >> noiseShift;
      src[y * width + x] = static_cast<uint16_t>(10000 + (x * 25000) / width + (y * 5000) / height + noise);
    }
  return src;
}

}  // namespace zvk::bench
