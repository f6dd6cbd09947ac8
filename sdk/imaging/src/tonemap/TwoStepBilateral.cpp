#include "zvk/imaging/TwoStepBilateral.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace zvk::ir {
namespace {

// The sum of each element type and how its mean is written back: integers by integer
// division (truncating toward zero), float through a double quotient. int64 sums are
// held in 128 bits, so a window of values near the limits still gives its exact mean.
template <typename T>
struct SAccumulator {
  using type = std::conditional_t<std::is_floating_point_v<T>, double,
               std::conditional_t<(sizeof(T) == 8), __int128,
               std::conditional_t<(sizeof(T) == 4), std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>,
               std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>>>;
};

template <typename T>
inline T Mean(typename SAccumulator<T>::type sum, uint32_t count) {
  if (count == 0) return T(0);
  using A = typename SAccumulator<T>::type;
  return static_cast<T>(sum / static_cast<A>(count));
}

// Whether a value joins the centre's mean: |centre - value| < range, as doubles. For
// integers of up to 32 bits the difference is exact in 64-bit integers, and for an
// integer difference d, d < range holds exactly when d < ceil(range).
template <typename T>
struct SRange {
  static constexpr bool kIntegral = std::is_integral_v<T> && sizeof(T) <= 4;
  double range;
  int64_t limit = 0;
  explicit SRange(double r) : range(r) {
    if constexpr (kIntegral) {
      if (r > 0x1p40) limit = int64_t{1} << 40;
      else if (r > 0) limit = static_cast<int64_t>(std::ceil(r));
    }
  }
  bool operator()(T centre, T value) const {
    if constexpr (kIntegral) {
      const int64_t d = static_cast<int64_t>(centre) - static_cast<int64_t>(value);
      return (d < 0 ? -d : d) < limit;
    } else {
      return std::fabs(static_cast<double>(centre) - static_cast<double>(value)) < range;
    }
  }
};

// Columns handled together by one step of the vertical pass, so that it walks rows in
// memory order while holding a ring of row results per column.
constexpr int kColumnBlock = 64;

template <typename T>
void HorizontalRows(T* dst, const T* src, int W, int R, const SRange<T>& qualifies, int y0, int y1) {
  using A = typename SAccumulator<T>::type;
  for (int y = y0; y < y1; ++y) {
    const T* row = src + size_t(y) * W;
    T* outRow = dst + size_t(y) * W;
    for (int x = 0; x < W; ++x) {
      const T c = row[x];
      A sum = 0;
      uint32_t count = 0;
      for (int k = std::max(0, x - R), e = std::min(W - 1, x + R); k <= e; ++k)
        if (qualifies(c, row[k])) {
          sum += static_cast<A>(row[k]);
          ++count;
        }
      outRow[x] = Mean<T>(sum, count);
    }
  }
}

template <typename T>
void VerticalColumns(T* dst, const T* src, int W, int H, int R, const SRange<T>& qualifies, int x0, int x1) {
  using A = typename SAccumulator<T>::type;
  const int N = 2 * R + 1;
  T ring[2 * kBilateralMaxRadius + 1][kColumnBlock];
  for (int b0 = x0; b0 < x1; b0 += kColumnBlock) {
    const int cols = std::min(kColumnBlock, x1 - b0);
    auto load = [&](int row) { std::memcpy(ring[row % N], dst + size_t(row) * W + b0, sizeof(T) * cols); };
    for (int row = 0; row < R; ++row) load(row);
    for (int y = 0; y < H; ++y) {
      // Row y + R still holds its row result: the pass has written only rows above y.
      if (y + R < H) load(y + R);
      const int r0 = std::max(0, y - R), r1 = std::min(H - 1, y + R);
      const T* window[2 * kBilateralMaxRadius + 1];
      const int rows = r1 - r0 + 1;
      for (int r = r0; r <= r1; ++r) window[r - r0] = ring[r % N];
      const T* srcRow = src + size_t(y) * W + b0;
      T* outRow = dst + size_t(y) * W + b0;
      for (int j = 0; j < cols; ++j) {
        const T c = srcRow[j];
        A sum = 0;
        uint32_t count = 0;
        for (int r = 0; r < rows; ++r) {
          const T p = window[r][j];
          if (qualifies(c, p)) {
            sum += static_cast<A>(p);
            ++count;
          }
        }
        outRow[j] = Mean<T>(sum, count);
      }
    }
  }
}

}  // namespace

template <typename T>
bool TwoStepBilateral(T* dst, const T* src, uint16_t width, uint16_t height, double range, uint16_t radius) {
  if (radius > kBilateralMaxRadius) return false;
  const int W = width, H = height, R = radius, N = 2 * R + 1;
  if (W < N || H < N) {
    if (W > 0 && H > 0) std::memcpy(dst, src, sizeof(T) * size_t(W) * H);
    return true;
  }
  const SRange<T> qualifies(range);
  tbb::parallel_for(tbb::blocked_range<int>(0, H, 1), [&](const tbb::blocked_range<int>& r) {
    HorizontalRows(dst, src, W, R, qualifies, r.begin(), r.end());
  });
  // Column ranges are split in whole blocks so each task walks full rows of its block.
  const int blocks = (W + kColumnBlock - 1) / kColumnBlock;
  tbb::parallel_for(tbb::blocked_range<int>(0, blocks, 1), [&](const tbb::blocked_range<int>& r) {
    VerticalColumns(dst, src, W, H, R, qualifies, r.begin() * kColumnBlock, std::min(W, r.end() * kColumnBlock));
  });
  return true;
}

#define ZVK_BILATERAL(T) template bool TwoStepBilateral<T>(T*, const T*, uint16_t, uint16_t, double, uint16_t);
ZVK_BILATERAL(int8_t)
ZVK_BILATERAL(uint8_t)
ZVK_BILATERAL(int16_t)
ZVK_BILATERAL(uint16_t)
ZVK_BILATERAL(int32_t)
ZVK_BILATERAL(uint32_t)
ZVK_BILATERAL(int64_t)
ZVK_BILATERAL(float)
ZVK_BILATERAL(double)
#undef ZVK_BILATERAL

}  // namespace zvk::ir
