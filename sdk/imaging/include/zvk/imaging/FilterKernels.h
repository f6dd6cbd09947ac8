#pragma once
/// \file
/// Window kernels of the spatial filters: a single-precision convolution and a median,
/// both over dense single-channel images with mirrored borders (…2 1 0 1 2…), spread over
/// TBB tiles and vector lanes (the result does not depend on either); plus the weight
/// builders and the box-blur service.

#include <cstdint>

#include "zvk/TypedData.h"

namespace zvk::ir {

/// Largest window the kernels take (5 x 5).
inline constexpr int kMaxKernelTaps = 25;

/// dst = src convolved with the kw x kh row-major weights (window of (x, y) starts at
/// (x - kw/2, y - kh/2)); sums in single precision in tap order. Integer results are
/// rounded to nearest and saturated; NaN stores 0. Any image size is safe, reflection
/// repeating as needed. Defined for uint16_t, int16_t and float.
template <typename T>
void Convolution(int width, int height, const T* src, T* dst, const float* kernel, int kw, int kh);

/// dst = median of each kw x kh window (the upper middle for an even count); 1 <= kw*kh
/// <= 25. Defined for uint16_t and float.
template <typename T>
void MedianFilter(int width, int height, const T* src, T* dst, int kw, int kh);

/// Normalised Gaussian weights for odd width and height; a sigma of magnitude below 1e-6
/// gives the identity kernel.
void GaussianBlurKernel(float sigma, float* kernel, int width, int height);
/// Every one of width x height weights set to 1 / (width x height).
void BoxBlurKernel(float* kernel, int width, int height);

/// Box-blurs `src` into `dst` (dense images of one type among Int16, UInt16, Flt32 and
/// equal size, size 1 to 5); false, writing nothing, otherwise.
bool BoxBlur(TypedImageView dst, TypedImageView src, int size);

}  // namespace zvk::ir
