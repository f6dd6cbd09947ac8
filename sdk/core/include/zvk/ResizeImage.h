#pragma once
/// \file
/// Resampling of RGB24 images (nearest, bilinear, bicubic) and its interpolation helpers.

#include "zvk/TypedData.h"

#include <cstdint>

namespace zvk {

/// Fills `dst` from `src`, both RGB24 views, in mode 0 nearest, 1 bilinear or 2 bicubic
/// (Catmull-Rom). Destination column j samples the source at u = j / (W' - 1) of its
/// width (the first column at the left edge, the last at the right), rows likewise; a
/// destination one pixel wide or high samples the middle (u = 0.5). Interpolated values
/// are clamped to 0..255 and truncated. Another mode, a view of another element type,
/// an empty view or a row stride shorter than a row leaves `dst` untouched. Reads and
/// writes only the two views, which must not overlap; spreads the destination rows over the
/// task scheduler's threads (using AVX2 where the processor has it, with the same bytes as
/// without) and may run on different views from several threads.
void ResizeImage(TypedImageView src, TypedImageView dst, int mode);

}  // namespace zvk

/// The Catmull-Rom cubic through B (t = 0) and C (t = 1), with A and D the neighbours
/// before and after: a t^3 + b t^2 + c t + B.
double CubicHermite(double A, double B, double C, double D, double t);

/// (1 - t) a + t b.
double Lerp(double a, double b, double t);

/// One bicubic sample of an RGB24 view at (u, v), fractions of its width and height,
/// written as three bytes R, G, B to `out`; neighbours outside the view repeat its edge.
void SampleBicubic(const zvk::TypedImageView& view, double u, double v, uint8_t* out);
