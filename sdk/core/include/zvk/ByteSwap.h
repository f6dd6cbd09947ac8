#pragma once
/// \file
/// Byte-order reversal of arrays of 2-, 4- and 8-byte elements, with a bit pattern xored
/// into each reversed element: how big-endian formats become host values, including the
/// offset conventions that adding half the range amounts to (a flip of the top bit).

#include <cstdint>

namespace zvk {

/// Reverses the bytes of each of the `count` elements of `width` bytes (1, 2, 4 or 8) read
/// from `src`, xors the low `width` bytes of `flip` into each and writes them to `dst`.
/// Width 1 only xors. `src` and `dst` may be the same array (in place) but must not
/// overlap otherwise; neither needs any alignment. Vector code where the processor has
/// AVX2, with the same bytes as the portable loop. Runs on the calling thread and
/// allocates nothing; false (and nothing written) for another width.
bool SwapBytes(const void* src, void* dst, uint64_t count, unsigned width, uint64_t flip = 0) noexcept;

/// SwapBytes with `data` as source and destination.
inline bool SwapBytesInPlace(void* data, uint64_t count, unsigned width, uint64_t flip = 0) noexcept {
  return SwapBytes(data, data, count, width, flip);
}

}  // namespace zvk
