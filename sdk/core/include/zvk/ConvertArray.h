#pragma once
/// \file
/// Element-wise conversion between typed arrays.

#include <cstdint>

#include "zvk/TypedData.h"

namespace zvk {

/// Converts elements 0 to `count` - 1 of `src` into the element type of `dst` and stores
/// them in elements 0 to `count` - 1 of `dst` (destination first).
///
/// Supported types: Int8 to Int64, Flt32 and Flt64 on either side (81 pairs). Nothing is
/// written, and nothing is reported, when either side is UInt64, an RGB type or invalid,
/// when either pointer is null, or when `count` is 0.
///
/// The conversions are the plain numeric ones, never saturating: integers narrow to their
/// low two's-complement bits (Int32 300 becomes UInt8 44), widen by sign or zero extension
/// and change signedness by keeping the bit pattern; floating-point values are truncated
/// toward zero and the low bits of the truncation are kept (300.7 becomes UInt8 44, -1.5
/// becomes UInt8 255, -1.0 becomes UInt32 4294967295); values that a float cannot hold
/// exactly round to nearest, ties to even. Floating-point values beyond the signed 64-bit
/// range keep the low bits of their integer value modulo 2^64; NaN and infinities give 0.
///
/// Memory: elements need no particular alignment. `dst` may be `src` itself when the
/// destination element is not wider than the source element; the result is then that of
/// converting the elements one by one in increasing order. No other overlap is supported.
///
/// Threading: arrays of more than 16384 elements that do not overlap are spread over the task
/// scheduler's threads in ranges of that size (the results are the same); smaller ones, and
/// overlapping ones, are converted on the caller's thread. No state is shared between calls.
void ConvertArray(STypedData dst, STypedData src, uint32_t count);

}  // namespace zvk
