#pragma once
// The pixel loops of the window kernels and the frame-history filters, built twice: once
// for the baseline processor (FilterLoops.cpp) and once for AVX2 (FilterLoopsAvx2.cpp),
// from the same templates in FilterLoops_impl.h. Callers validate, split the work and pick
// the table; the loops only do the arithmetic of one tile or pixel range. Both builds give
// the same bits: every lane does the scalar operations in the scalar order.

#include <cstddef>
#include <cstdint>

namespace zvk::ir::filters {

/// Widest tile the window loops take: their row buffers live on the stack.
inline constexpr int kTileWidth = 512;
/// Largest window side the vector loops take; wider windows use the scalar loops.
inline constexpr int kMaxVectorSide = 5;

/// One window-kernel call: dense images, weights of kw x kh taps (convolution only).
template <typename T>
struct SWindowJob {
  int width;
  int height;
  const T* src;
  T* dst;
  const float* kernel;
  int kw;
  int kh;
};

/// Fills rows [y0, y1) and columns [x0, x1) of the destination; x1 - x0 <= kTileWidth.
template <typename T>
using TileLoop = void (*)(const SWindowJob<T>& job, int y0, int y1, int x0, int x1);

/// One frame of a history filter, over pixels [begin, end). `slot` is the ring slot that
/// takes the frame: when `full` it holds the oldest frame, read before it is overwritten.
template <typename T, typename S>
struct SAverageStep {
  const T* x;
  T* slot;
  bool full;
  S* sum;
  int held;
};

template <typename T>
struct SExtremeStep {
  const T* x;
  T* const* slots;  ///< `count` slots in slot order
  int count;
  int target;       ///< the slot that takes `x` (its old contents are not read)
  T* out;
};

struct SFilterLoops {
  // Convolution tiles, indexed by kernel width 1 .. 5 (index 0 unused); any height 1 .. 5.
  TileLoop<uint16_t> convolveU16[kMaxVectorSide + 1];
  TileLoop<int16_t> convolveI16[kMaxVectorSide + 1];
  TileLoop<float> convolveF32[kMaxVectorSide + 1];
  // Any window size, one pixel at a time, reflecting every tap.
  TileLoop<uint16_t> convolveScalarU16;
  TileLoop<int16_t> convolveScalarI16;
  TileLoop<float> convolveScalarF32;
  // Medians of 3 x 3 and 5 x 5 windows, and of any other window by insertion.
  TileLoop<uint16_t> median3U16, median5U16, medianScalarU16;
  TileLoop<float> median3F32, median5F32, medianScalarF32;

  // "Frame Average": takes x into the slot and the sum, writes the mean of `held` frames.
  void (*averageU16)(const SAverageStep<uint16_t, uint32_t>& step, uint16_t* out, size_t begin, size_t end);
  void (*averageF32)(const SAverageStep<float, double>& step, float* out, size_t begin, size_t end);
  // High sensitivity mode: x - scale x (sum before this frame / held), then the sum update.
  void (*subtractU16)(const SAverageStep<uint16_t, uint32_t>& step, float scale, float* out, size_t begin,
                      size_t end);
  void (*subtractF32)(const SAverageStep<float, double>& step, float scale, float* out, size_t begin, size_t end);
  // Frame interval: takes x into its slot, then scans the slots in slot order.
  void (*extremeU16)(const SExtremeStep<uint16_t>& step, bool max, size_t begin, size_t end);
  void (*extremeF32)(const SExtremeStep<float>& step, bool max, size_t begin, size_t end);
  // Continuous: out = x where x is greater (smaller); NaN never replaces.
  void (*runningU16)(const uint16_t* x, uint16_t* out, bool max, size_t begin, size_t end);
  void (*runningF32)(const float* x, float* out, bool max, size_t begin, size_t end);
};

extern const SFilterLoops kBaselineFilterLoops;
/// The AVX2 build, or null where that unit was not built for it. Only data: nothing of
/// that unit runs before the processor was found to have AVX2.
extern const SFilterLoops* const kAvx2FilterLoops;

/// The table in use: AVX2 where the processor has it and it is not switched off.
const SFilterLoops& FilterLoops();

/// For tests and benchmarks: false keeps to the baseline loops, so that both builds can be
/// compared on one machine.
void EnableAvx2FilterLoops(bool enable);

}  // namespace zvk::ir::filters
