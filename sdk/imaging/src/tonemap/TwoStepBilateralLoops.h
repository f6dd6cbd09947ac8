#pragma once
// The band loops of the two-step bilateral, built twice from TwoStepBilateral_impl.h: once
// for the baseline processor (TwoStepBilateral.cpp) and once for AVX2
// (TwoStepBilateralAvx2.cpp). Both builds give the same bits: the wider lanes do the
// scalar operations in the scalar order, and every sum is exact or added in tap order.

#include <cstdint>

namespace zvk::ir::bilateral {

/// Which values join a centre's mean: |centre - value| < range as doubles; for integers of
/// up to 32 bits, the integer distance below `limit` (ceil(range), held in [0, 2^40]).
struct SQualify {
  double range;
  int64_t limit;
};

/// One band of a call: output rows [y0, y1) of a W x H image, through the row results of
/// the rows R above and below the band, kept in `rows` ((y1 - y0 + 2R) x W elements).
template <typename T>
using BandLoop = void (*)(T* dst, const T* src, T* rows, int W, int H, int R, const SQualify& qualify, int y0,
                          int y1);

struct SBilateralLoops {
  BandLoop<int8_t> i8;
  BandLoop<uint8_t> u8;
  BandLoop<int16_t> i16;
  BandLoop<uint16_t> u16;
  BandLoop<int32_t> i32;
  BandLoop<uint32_t> u32;
  BandLoop<int64_t> i64;
  BandLoop<float> f32;
  BandLoop<double> f64;
};

extern const SBilateralLoops kBaselineBilateralLoops;
/// The AVX2 build, or null where that unit was not built for it. Only data: nothing of
/// that unit runs before the processor was found to have AVX2.
extern const SBilateralLoops* const kAvx2BilateralLoops;

/// For tests and benchmarks: false keeps to the baseline loops, so that both builds can be
/// compared on one machine.
void EnableAvx2BilateralLoops(bool enable);

}  // namespace zvk::ir::bilateral
