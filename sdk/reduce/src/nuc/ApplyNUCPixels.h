#pragma once
// The correction of one range of a frame's pixels into a buffer of the range's own, for
// callers inside the library that consume a frame piece by piece while the corrected values
// are still in cache (the conversion context's correct-and-convert).

#include <cstddef>

#include "zvk/TypedData.h"

namespace zvk::reduce::nuc {

/// Corrects pixels [begin, end) of the n-pixel frame `src` as the plain `ApplyNUC` of the
/// whole frame corrects them when its destination lies apart from `src`, and stores pixel i
/// at element i - begin of `out`. `out` holds end - begin elements and overlaps neither
/// `src` nor a table. Runs on the caller's thread alone.
///
/// Refuses what `ApplyNUC` refuses (the pairs outside `Serves` of ApplyNUCMembers.h, null
/// data, counts of 0 or of 2^31 and more) and a range not inside the frame: it returns 0
/// then with `out` untouched.
///
/// \return the number of map entries in the range that name no pixel of the frame.
unsigned int ApplyNUCPixels(STypedData out, STypedData src, size_t begin, size_t end,
                            unsigned int n, const float* gain, const short* offset,
                            const unsigned int* map, bool clamp, double min, double max);

}  // namespace zvk::reduce::nuc
