// The turned K415 pixel copy, sixteen pixels a step: one byte shuffle reverses the words
// (and swaps their bytes) within each half, one permute exchanges the halves.

#include "K415PixelsAvx2.h"

#if ZVK_K415_AVX2
#include <immintrin.h>

namespace zvk::reduce::priv {

void ReverseCopyAvx2(uint16_t* dst, const uint8_t* src, uint64_t n, bool swap) {
  const __m256i order = swap ? _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12,
                                                11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
                             : _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13,
                                                10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  uint64_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * (n - 16 - i)));
    const __m256i r = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, order), 0x4E);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
  }
  for (; i < n; ++i) {
    const uint8_t* p = src + 2 * (n - 1 - i);
    dst[i] = swap ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
}

}  // namespace zvk::reduce::priv
#endif
