#pragma once
// The scale array by its definition, from the colours a renderer gave each pixel, and
// frames large enough to be counted in several chunks, with the values that test how the
// chunks' largest values are merged (NaN, infinities, zeros of both signs, values outside
// the range).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace zvk::ir::testing {

/// Entry 0 and entries 1..255 start at `lower`, entry 256 at `upper`; colour k raises
/// entry k + 1 to the largest value drawn with it (the first of equal ones; NaN never);
/// `resetEnds` sets entries 0 and 256 back to the ends; undrawn colours take the entry
/// below.
template <typename T>
std::vector<double> ScaleOf(const std::vector<uint8_t>& colours, const std::vector<T>& px, double lower, double upper,
                            bool resetEnds = false) {
  std::vector<double> e(257, lower);
  e[256] = upper;
  bool drawn[256] = {};
  for (size_t i = 0; i < px.size(); ++i) {
    drawn[colours[i]] = true;
    e[colours[i] + 1] = std::max(e[colours[i] + 1], double(px[i]));
  }
  if (resetEnds) e[0] = lower, e[256] = upper;
  for (int k = 1; k <= 255; ++k)
    if (!drawn[k - 1]) e[k] = e[k - 1];
  return e;
}

/// Compares two scale arrays bit for bit, so that -0 and +0 differ.
inline void ExpectSameBits(const double* got, const std::vector<double>& want) {
  for (size_t k = 0; k < want.size(); ++k) {
    uint64_t a, b;
    std::memcpy(&a, &got[k], sizeof(a));
    std::memcpy(&b, &want[k], sizeof(b));
    EXPECT_EQ(a, b) << "entry " << k << ": " << got[k] << " against " << want[k];
  }
}

/// Width and height of the chunked frames: about 300k pixels, several chunks.
inline constexpr uint32_t kChunkedW = 640, kChunkedH = 480;

/// A slope with noise over [lo, hi], or where lo < 0 < hi over [lo, 0] with a band of
/// zeros of both signs (so that a colour's largest value is a zero); rows of values below
/// and above the range, and for floating types NaN, infinities and zeros of both signs
/// scattered through it.
template <typename T>
std::vector<T> ChunkedFrame(double lo, double hi, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> pick(0, 50);
  using L = std::numeric_limits<T>;
  std::vector<T> px(size_t(kChunkedW) * kChunkedH);
  for (uint32_t y = 0; y < kChunkedH; ++y)
    for (uint32_t x = 0; x < kChunkedW; ++x) {
      const double peak = lo < 0 && hi > 0 ? 0.0 : hi;
      double v = std::min(peak, lo + (peak - lo) * (0.8 * x / kChunkedW + 0.2 * y / kChunkedH + 0.01 * unit(rng)));
      if (y % 97 == 3) v = lo - (hi - lo) * unit(rng);
      if (y % 89 == 5) v = hi + (hi - lo) * unit(rng);
      T value = static_cast<T>(std::clamp(v, double(L::lowest()), double(L::max())));
      if constexpr (std::is_floating_point_v<T>) {
        switch (pick(rng)) {
          case 0: value = L::quiet_NaN(); break;
          case 1: value = L::infinity(); break;
          case 2: value = -L::infinity(); break;
          case 3: value = (x + y) % 2 ? T(0) : -T(0); break;
          default: break;
        }
        // The band starts with -0 and ends each chunk's rows with +0.
        if (lo < 0 && hi > 0 && x < kChunkedW / 10) value = (x + y) % 3 ? T(0) : -T(0);
      }
      px[size_t(y) * kChunkedW + x] = value;
    }
  return px;
}

}  // namespace zvk::ir::testing
