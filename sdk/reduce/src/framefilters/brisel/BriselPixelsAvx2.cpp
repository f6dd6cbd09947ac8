// The Brisel masked pixel copy, sixteen samples a step (the host and the frame are both
// little-endian on x86-64).

#include "BriselPixelsAvx2.h"

#if ZVK_BRISEL_AVX2
#include <immintrin.h>

namespace zvk::reduce::priv {

void MaskedCopyAvx2(uint16_t* dst, const uint8_t* src, uint64_t n) {
  const __m256i mask = _mm256_set1_epi16(0x3FFF);
  uint64_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_and_si256(v, mask));
  }
  for (; i < n; ++i) dst[i] = static_cast<uint16_t>((src[2 * i] | (src[2 * i + 1] << 8)) & 0x3FFF);
}

}  // namespace zvk::reduce::priv
#endif
