#pragma once
// The AVX2 build of the K415 turned pixel copy, compiled with -mavx2 on x86-64 only.

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#define ZVK_K415_AVX2 1
#else
#define ZVK_K415_AVX2 0
#endif

namespace zvk::reduce::priv {

/// dst[i] = the 16-bit pixel n - 1 - i of `src`, byte-swapped when `swap`; the same pixels
/// as the portable loop.
void ReverseCopyAvx2(uint16_t* dst, const uint8_t* src, uint64_t n, bool swap);

}  // namespace zvk::reduce::priv
