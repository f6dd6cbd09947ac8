// The K415 IR pixel copy: as stored, byte-swapped, turned through 180 degrees, or both.
// The turned copies run 32 bytes at a time where the processor has AVX2.

#include <cstring>

#include "K415PixelsAvx2.h"
#include "zvk/ByteSwap.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/K415Filter.h"

namespace zvk::reduce {

namespace {

template <bool kSwap>
void ReverseCopy(uint16_t* dst, const uint8_t* src, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* p = src + 2 * (n - 1 - i);
    dst[i] = kSwap ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
}

}  // namespace

void CK415Filter::CopyIRPixels(uint16_t* dst, const uint8_t* src, uint64_t n, bool swap, bool flip) {
  if (n == 0) return;
  if (!flip) {
    if (swap)
      SwapBytes(src, dst, n, 2);
    else
      std::memcpy(dst, src, n * 2);
    return;
  }
#if ZVK_K415_AVX2
  if (ProcessorHasAvx2()) {
    priv::ReverseCopyAvx2(dst, src, n, swap);
    return;
  }
#endif
  if (swap)
    ReverseCopy<true>(dst, src, n);
  else
    ReverseCopy<false>(dst, src, n);
}

}  // namespace zvk::reduce
