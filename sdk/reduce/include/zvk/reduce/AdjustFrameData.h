#pragma once
/// \file
/// Raw-frame normalisation: one stored frame of a header-less camera stream becomes a
/// packed image of the element type the image pipeline reads.

#include <cstdint>
#include <span>

#include "zvk/Guid.h"
#include "zvk/Values.h"

namespace zvk::reduce {

/// Turns the stored frame `src` into the packed image `dst` by the base type of
/// `pixelType`:
/// - 16-bit grayscale: the `width` x `height` block at column `margins.left` of row
///   `margins.top` of rows of left + width + right little-endian samples (the bottom margin
///   is never read), each sample shifted left by `bitShift` (right by its magnitude when
///   negative; a magnitude of 16 or more gives 0) and ANDed with the low 16 bits of
///   `sampleMask`; `dst` gets width uint16 samples per row.
/// - RGB 24-bit: copied; with `interlaced` the first ceil(height / 2) stored rows are the
///   even image rows and the rest the odd ones.
/// - YUY2: converted to RGB24 by `YUVToRGB`, progressive as one run of pixel pairs, or
///   woven from two fields as for RGB with width / 2 pairs per row (an odd width leaves
///   the last column unwritten).
/// The flips mirror the image that the unflipped call gives (rows reversed, each row
/// reversed), whatever the margins and fields.
///
/// Nothing is written and the result is true when `width` or `height` is not positive.
/// False (logged), with nothing written, for negative margins, for a `src` shorter than
/// the stored frame ((top + height) x (left + width + right) x 2 bytes for grayscale,
/// width x height x 3 for RGB, x 2 for YUY2), for a `dst` shorter than the image, and for
/// a pixel type of none of the three bases. Reentrant; `src` and `dst` do not overlap.
bool AdjustFrameData(std::span<uint8_t> dst, std::span<const uint8_t> src, int width, int height, SGuid pixelType,
                     SRect margins, int bitShift, int sampleMask, bool interlaced, bool flipHorizontal,
                     bool flipVertical);

}  // namespace zvk::reduce
