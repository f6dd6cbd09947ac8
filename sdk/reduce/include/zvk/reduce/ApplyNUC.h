#pragma once
/// \file
/// Non-uniformity correction of typed pixel arrays: per-pixel gain, offset and bad-pixel
/// replacement with optional clamping, from one element type into another.

#include "zvk/TypedData.h"

namespace zvk::reduce {

/// Corrects `n` pixels of `src` into `dst`: for pixel i, with j = map[i] (or i without a
/// map), dst[i] = src[j] x gain[j] + offset[j], each missing array dropping its step,
/// limited to [min, max] when `clamp` is set and converted to dst's element type.
///
/// Working types: the product is taken in float (double for a double source) with the
/// multiply and the add rounded apart; an offset without a gain is added in integer
/// arithmetic for integer sources (32-bit, modulo 2^32 for 32-bit sources, 64-bit for
/// int64, 16-bit for int16 into int16); the clamp compares in the common type of the
/// destination and that working type. Values stored into an integer type are truncated
/// toward zero and keep their low bits (no saturation) while they fit the 32-bit
/// intermediate (64-bit for uint32 and int64 destinations); beyond it they saturate to the
/// destination's range, and NaN stores 0. A bound outside the range of an integer clamp
/// type acts as the nearest value of that type; a NaN bound never limits.
///
/// Served pairs: every pair of the scalar codes 0 to 9 except those with uint64 on either
/// side and int32 from int8. Any other pair, a code above 9, or a null data pointer returns
/// at once with `dst` untouched. A count of 0 or of 2^31 and more writes nothing.
///
/// `src`, `dst` and, when given, `gain` and `offset` hold `n` elements; `map` holds `n`
/// entries. A map entry of `n` or more names no pixel of the frame: that pixel is not
/// replaced but corrected from its own position, and it is counted in the result.
///
/// Runs on the caller's thread and spreads large frames over the task scheduler; it keeps
/// no state, so calls on distinct destinations may run at the same time. When `dst`
/// overlaps `src` the pixels are processed in increasing order.
///
/// \return the number of map entries that named no pixel of the frame (0 for a refused
///         pair).
unsigned int ApplyNUC(STypedData dst, STypedData src, unsigned int n, const float* gain,
                      const short* offset, const unsigned int* map, bool clamp, double min,
                      double max);

/// Per-preset correction: pixel i takes the gain table, offset table and bad-pixel map of
/// its preset p = presetMap[i] (gain[p], offset[p], map[p], each may be null) and is then
/// corrected exactly as the plain overload corrects it with those tables, reading them at
/// j = map[p][i] (or i). The clamp flag and bounds are shared by all presets.
///
/// `presetCount` is the number of entries in each of the arrays `gain`, `offset` and
/// `map`. A pixel whose preset number is `presetCount` or more reads no table: it gets its
/// own source value, converted and clamped as a preset without tables, and is counted. A
/// map entry of `n` or more is handled and counted as in the plain overload.
///
/// Serves the same pairs as the plain overload; every other pair returns at once with
/// `dst` untouched, as does a null data pointer or preset map, or a null `gain`, `offset` or
/// `map` array when `presetCount` is above 0.
///
/// \return the number of pixels whose preset number or map entry lay outside the tables
///         or the frame (0 for a refused pair).
unsigned int ApplyNUC(STypedData dst, STypedData src, const unsigned char* presetMap,
                      unsigned int n, const float* const* gain, const short* const* offset,
                      const unsigned int* const* map, bool clamp, double min, double max,
                      unsigned int presetCount);

}  // namespace zvk::reduce
