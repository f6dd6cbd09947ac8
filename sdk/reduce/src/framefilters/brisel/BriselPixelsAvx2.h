#pragma once
// The AVX2 build of the Brisel masked pixel copy, compiled with -mavx2 on x86-64 only.

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#define ZVK_BRISEL_AVX2 1
#else
#define ZVK_BRISEL_AVX2 0
#endif

namespace zvk::reduce::priv {

/// dst[i] = the little-endian 16-bit sample i of `src` without its two preset bits
/// (& 0x3FFF), for i < n; the same samples as the portable loop.
void MaskedCopyAvx2(uint16_t* dst, const uint8_t* src, uint64_t n);

}  // namespace zvk::reduce::priv
