// The AVX2 loops between float and 16-bit integers (see ConvertArrayAvx2.h). This unit alone is built with
// -mavx2, and the conversion calls it only after checking the processor, so it includes no
// library templates whose AVX2 copies the linker could pick for other callers.
#include "ConvertArrayAvx2.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace zvk::convert::avx2 {

size_t TruncateFloatsTo16(void* dst, const void* src, size_t count) noexcept {
#if defined(__AVX2__)
  // vcvttps2dq gives 0x80000000 for every value without an int32 truncation (NaN,
  // infinities, out of range): a group holding that pattern stops the loop.
  const __m256i indefinite = _mm256_set1_epi32(INT32_MIN);
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const float*>(src);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = _mm256_cvttps_epi32(_mm256_loadu_ps(s + i));
    const __m256i b = _mm256_cvttps_epi32(_mm256_loadu_ps(s + i + 8));
    const __m256i bad = _mm256_or_si256(_mm256_cmpeq_epi32(a, indefinite), _mm256_cmpeq_epi32(b, indefinite));
    if (!_mm256_testz_si256(bad, bad)) break;
    // The low halves are 0 .. 65535, which the unsigned saturating pack keeps as they are.
    const __m256i packed = _mm256_packus_epi32(_mm256_and_si256(a, low16), _mm256_and_si256(b, low16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * i), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  return i;
#else
  (void)dst;
  (void)src;
  (void)count;
  return 0;
#endif
}

size_t WidenUInt16ToFloats(void* dst, const void* src, size_t count) noexcept {
#if defined(__AVX2__)
  auto* d = static_cast<float*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i));
    const __m256i low = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(both));
    const __m256i high = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(both, 1));
    // Every uint16 is exactly a float, and the signed conversion of 0 .. 65535 is that float.
    _mm256_storeu_ps(d + i, _mm256_cvtepi32_ps(low));
    _mm256_storeu_ps(d + i + 8, _mm256_cvtepi32_ps(high));
  }
  return i;
#else
  (void)dst;
  (void)src;
  (void)count;
  return 0;
#endif
}

}  // namespace zvk::convert::avx2
