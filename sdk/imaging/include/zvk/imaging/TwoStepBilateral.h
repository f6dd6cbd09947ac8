#pragma once
/// \file
/// Edge-keeping smoothing in two one-dimensional passes, for the detail-enhancing renderers.

#include <cstdint>
#include <vector>

namespace zvk::ir {

/// Largest radius the vertical pass can hold (a window of 17 values).
inline constexpr uint16_t kBilateralMaxRadius = 8;

/// Smooths `src` into `dst` (distinct buffers of width x height elements, rows back to
/// back): each output is the plain mean of the values in a window of 2 x radius + 1
/// positions, cut at the borders, that differ from the pixel's source value by less than
/// `range` — first along each row, then along each column over the row results.
/// An image narrower or lower than the window is copied unchanged. A range of 0 or less
/// (or NaN) gives zeros; a NaN or infinite source value gives 0 and joins no mean.
///
/// Returns false, writing nothing, when `radius` exceeds kBilateralMaxRadius. Spreads both
/// passes over the task scheduler and returns when every row and column is done.
/// Members exist for int8, uint8, int16, uint16, int32, uint32, int64, float and double.
template <typename T>
bool TwoStepBilateral(T* dst, const T* src, uint16_t width, uint16_t height, double range, uint16_t radius);

/// Row buffers of the filter, one per thread of the task scheduler, kept by a caller that
/// filters frame after frame so that, once sized, its calls allocate nothing. One instance
/// serves one call at a time.
struct SBilateralScratch {
  std::vector<std::vector<unsigned char>> rows;
};

/// The same filter with the caller's row buffers.
template <typename T>
bool TwoStepBilateral(T* dst, const T* src, uint16_t width, uint16_t height, double range, uint16_t radius,
                      SBilateralScratch& scratch);

}  // namespace zvk::ir
