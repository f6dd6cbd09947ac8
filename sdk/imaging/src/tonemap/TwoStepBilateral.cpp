#include "zvk/imaging/TwoStepBilateral.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "tonemap/TwoStepBilateralLoops.h"
#include "tonemap/TwoStepBilateral_impl.h"
#include "zvk/CpuFeatures.h"

namespace zvk::ir {
namespace bilateral {
namespace {

CAvx2Switch g_avx2;

}  // namespace

const SBilateralLoops kBaselineBilateralLoops = MakeBilateralLoops();

void EnableAvx2BilateralLoops(bool enable) { g_avx2.enable(enable); }

}  // namespace bilateral

namespace {

// For integers of up to 32 bits the difference is exact in 64-bit integers, and for an
// integer difference d, d < range holds exactly when d < ceil(range).
template <typename T>
bilateral::SQualify Qualify(double range) {
  bilateral::SQualify q{range, 0};
  if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
    if (range > 0x1p40) q.limit = int64_t{1} << 40;
    else if (range > 0) q.limit = static_cast<int64_t>(std::ceil(range));
  }
  return q;
}

template <typename T>
bilateral::BandLoop<T> BandFor(const bilateral::SBilateralLoops& loops) {
  if constexpr (std::is_same_v<T, int8_t>) return loops.i8;
  else if constexpr (std::is_same_v<T, uint8_t>) return loops.u8;
  else if constexpr (std::is_same_v<T, int16_t>) return loops.i16;
  else if constexpr (std::is_same_v<T, uint16_t>) return loops.u16;
  else if constexpr (std::is_same_v<T, int32_t>) return loops.i32;
  else if constexpr (std::is_same_v<T, uint32_t>) return loops.u32;
  else if constexpr (std::is_same_v<T, int64_t>) return loops.i64;
  else if constexpr (std::is_same_v<T, float>) return loops.f32;
  else return loops.f64;
}

// Output rows per task: a band and the row results of the radius above and below it.
constexpr int kBandRows = 32;

}  // namespace

template <typename T>
bool TwoStepBilateral(T* dst, const T* src, uint16_t width, uint16_t height, double range, uint16_t radius) {
  if (radius > kBilateralMaxRadius) return false;
  const int W = width, H = height, R = radius, N = 2 * R + 1;
  if (W < N || H < N) {
    if (W > 0 && H > 0) std::memcpy(dst, src, sizeof(T) * size_t(W) * H);
    return true;
  }
  const bilateral::SQualify qualify = Qualify<T>(range);
  const bool avx2 = bilateral::kAvx2BilateralLoops != nullptr && bilateral::g_avx2.enabled();
  const bilateral::BandLoop<T> band =
      BandFor<T>(avx2 ? *bilateral::kAvx2BilateralLoops : bilateral::kBaselineBilateralLoops);
  // Each band works out the row results it needs itself (a few rows twice), so the bands
  // run apart and the row results stay in the cache between the passes.
  const int bands = (H + kBandRows - 1) / kBandRows;
  tbb::parallel_for(tbb::blocked_range<int>(0, bands, 1), [&](const tbb::blocked_range<int>& r) {
    std::vector<T> rows;
    for (int b = r.begin(); b < r.end(); ++b) {
      const int y0 = b * kBandRows, y1 = std::min(H, y0 + kBandRows);
      const int h0 = std::max(0, y0 - R), h1 = std::min(H, y1 + R);
      rows.resize(size_t(h1 - h0) * W);
      band(dst, src, rows.data(), W, H, R, qualify, y0, y1);
    }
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
