#pragma once
/// \file
/// Small array tools: the extremes of a typed array, moving frame rows between line order
/// and field order (all even lines, then all odd lines), and exchanging byte ranges.
/// None of them reports anything: unsupported input leaves the output untouched. All may
/// be called from any thread on memory the caller owns.

#include <cstddef>
#include <cstdint>

#include "zvk/TypedData.h"

namespace zvk {

/// The smallest and the largest of `count` elements of `data`, each converted to the
/// result type first and compared in it. The conversion is that of ConvertArray (integers
/// keep their low bits, floating-point values are truncated toward zero), and UInt64
/// elements are taken too: the nearest value into double and float, the low bits into the
/// integer types. So the uint8_t overload compares the low bytes of wider elements.
///
/// NaN elements are passed over. When `count` is 0, when every element is NaN, or when
/// `data.type` is above 9 (RGB, invalid) or `data.data` is null, `min` and `max` are left
/// as they were. Elements need no particular alignment.
void MinMax(STypedData data, size_t count, double& min, double& max);
void MinMax(STypedData data, size_t count, float& min, float& max);
void MinMax(STypedData data, size_t count, int64_t& min, int64_t& max);
void MinMax(STypedData data, size_t count, uint32_t& min, uint32_t& max);
void MinMax(STypedData data, size_t count, int32_t& min, int32_t& max);
void MinMax(STypedData data, size_t count, uint16_t& min, uint16_t& max);
void MinMax(STypedData data, size_t count, int16_t& min, int16_t& max);
void MinMax(STypedData data, size_t count, uint8_t& min, uint8_t& max);

/// Copies the `lines` rows of `src`, in line order, into `dst` in field order: line i goes
/// to row i / 2 when i is even, to row lines / 2 + i / 2 when it is odd. A row is `width`
/// x `bytesPerPixel` bytes; a stride of -1 means exactly that (rows back to back), other
/// strides are bytes from row to row and may include padding, which is neither read nor
/// written. Nothing is written when `lines` is odd or not positive, when `width` or
/// `bytesPerPixel` is not positive, when a stride is shorter than a row, or when a pointer
/// is null. `dst` and `src` must not overlap.
void interlace(void* dst, const void* src, int width, int lines, int bytesPerPixel, int srcStride,
               int dstStride);

/// The inverse of interlace: the first lines / 2 rows of `src` go to the even rows of
/// `dst`, the next lines / 2 to the odd rows. Same arguments and refusals as interlace.
void deinterlace(void* dst, const void* src, int width, int lines, int bytesPerPixel, int srcStride,
                 int dstStride);

/// The reordering of interlace, in place. Each row moves as a whole block of `stride`
/// bytes (padding included), so the buffer must hold `lines` x `stride` bytes. Nothing
/// changes when `lines` is odd or below 4, when `width` or `bytesPerPixel` is not
/// positive, when `stride` is shorter than a row, when `buf` is null, or when the small
/// bookkeeping memory (one bit per line) cannot be had.
void interlace(void* buf, int width, int lines, int bytesPerPixel, int stride);

/// The reordering of deinterlace, in place; same conditions as the in-place interlace.
void deinterlace(void* buf, int width, int lines, int bytesPerPixel, int stride);

/// Exchanges the first `n` bytes of `a` and `b`; nothing happens when `n` is not positive.
/// Overlapping ranges give the result of exchanging byte k for k = 0, 1, 2, ... in turn.
void swap(void* a, void* b, int n);

}  // namespace zvk
