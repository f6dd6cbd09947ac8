#include "zvk/imaging/TwoStepBilateral.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <tbb/task_arena.h>

#include "tonemap/TwoStepBilateralLoops.h"
#include "tonemap/TwoStepBilateral_impl.h"
#include "zvk/CpuFeatures.h"
#include "zvk/ParallelRanges.h"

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
bool TwoStepBilateral(T* dst, const T* src, uint16_t width, uint16_t height, double range, uint16_t radius,
                      SBilateralScratch& scratch) {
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
  // One row buffer per scheduler thread, sized here before any band runs: a thread runs
  // one band at a time, so its buffer is its own, and the sizes only grow.
  const size_t slots = static_cast<size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  const size_t bytes = size_t(std::min(H, kBandRows + 2 * R)) * W * sizeof(T);
  if (scratch.rows.size() < slots) scratch.rows.resize(slots);
  for (std::vector<unsigned char>& buffer : scratch.rows)
    if (buffer.size() < bytes) buffer.resize(bytes);
  // Each band works out the row results it needs itself (a few rows twice), so the bands
  // run apart and the row results stay in the cache between the passes.
  const int bands = (H + kBandRows - 1) / kBandRows;
  ForEachRangeParallel(static_cast<size_t>(bands), 1, [&](size_t first, size_t end) {
    const int slot = tbb::this_task_arena::current_thread_index();
    std::vector<unsigned char> own;
    unsigned char* storage = nullptr;
    if (slot >= 0 && static_cast<size_t>(slot) < scratch.rows.size()) {
      storage = scratch.rows[size_t(slot)].data();
    } else {
      own.resize(bytes);
      storage = own.data();
    }
    // The band writes every row result before it reads it.
    for (auto b = static_cast<int>(first); b < static_cast<int>(end); ++b) {
      const int y0 = b * kBandRows, y1 = std::min(H, y0 + kBandRows);
      band(dst, src, reinterpret_cast<T*>(storage), W, H, R, qualify, y0, y1);
    }
  });
  return true;
}

template <typename T>
bool TwoStepBilateral(T* dst, const T* src, uint16_t width, uint16_t height, double range, uint16_t radius) {
  SBilateralScratch scratch;
  return TwoStepBilateral(dst, src, width, height, range, radius, scratch);
}

#define ZVK_BILATERAL(T)                                                             \
  template bool TwoStepBilateral<T>(T*, const T*, uint16_t, uint16_t, double, uint16_t); \
  template bool TwoStepBilateral<T>(T*, const T*, uint16_t, uint16_t, double, uint16_t, SBilateralScratch&);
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
