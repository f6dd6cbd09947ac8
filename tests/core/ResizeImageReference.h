#pragma once
// The resampler as first written: one sample at a time, straight from the formulas. The
// optimised ResizeImage must produce exactly these bytes, so the tests keep this copy
// unchanged as the yardstick.

#include "zvk/TypedData.h"

namespace zvk::test {

/// ResizeImage's contract computed pixel by pixel: same refusals, same bytes.
void ReferenceResizeImage(TypedImageView src, TypedImageView dst, int mode);

}  // namespace zvk::test
