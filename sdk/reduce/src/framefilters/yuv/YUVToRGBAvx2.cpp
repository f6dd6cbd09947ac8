// Packed YUV to RGB24 with AVX2: four pixel pairs per step in 32-bit lanes, the same
// integer formula as YuvPairToRgb (the pack instructions saturate exactly as its clamp).

#include "framefilters/yuv/YUVToRGBAvx2.h"

#include "zvk/reduce/YUVToRGB.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace zvk::priv {

#if defined(__AVX2__)

namespace {

// Four pairs: 16 bytes in, 24 out; `out` has room for 32 (the caller's next step rewrites
// the last 8).
inline void FourPairs(uint8_t* out, const uint8_t* in, __m128i yIndex, __m128i uIndex, __m128i vIndex) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m256i y = _mm256_cvtepu8_epi32(_mm_shuffle_epi8(bytes, yIndex));
  const __m256i u = _mm256_cvtepu8_epi32(_mm_shuffle_epi8(bytes, uIndex));
  const __m256i v = _mm256_cvtepu8_epi32(_mm_shuffle_epi8(bytes, vIndex));
  const __m256i c = _mm256_mullo_epi32(_mm256_sub_epi32(y, _mm256_set1_epi32(16)), _mm256_set1_epi32(298));
  const __m256i d = _mm256_sub_epi32(u, _mm256_set1_epi32(128));
  const __m256i e = _mm256_sub_epi32(v, _mm256_set1_epi32(128));
  const __m256i c128 = _mm256_add_epi32(c, _mm256_set1_epi32(128));
  const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(c128, _mm256_mullo_epi32(e, _mm256_set1_epi32(409))), 8);
  const __m256i g = _mm256_srai_epi32(
      _mm256_sub_epi32(c128, _mm256_add_epi32(_mm256_mullo_epi32(d, _mm256_set1_epi32(100)),
                                              _mm256_mullo_epi32(e, _mm256_set1_epi32(208)))),
      8);
  const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(c128, _mm256_mullo_epi32(d, _mm256_set1_epi32(516))), 8);
  // Per 128-bit lane (four pixels): R0-3 G0-3 B0-3 as bytes, clamped to 0..255 by the packs.
  const __m256i planar =
      _mm256_packus_epi16(_mm256_packs_epi32(r, g), _mm256_packs_epi32(b, _mm256_setzero_si256()));
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                              0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
  const __m256i rgb = _mm256_shuffle_epi8(planar, interleave);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(rgb));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(rgb, 1));
}

}  // namespace

bool YuvPairsToRgbAvx2(uint8_t* dst, const uint8_t* src, size_t begin, size_t end, bool uyvy) {
  const __m128i yIndex = uyvy ? _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -1, -1, -1, -1, -1, -1, -1, -1)
                              : _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i uIndex = uyvy ? _mm_setr_epi8(0, 0, 4, 4, 8, 8, 12, 12, -1, -1, -1, -1, -1, -1, -1, -1)
                              : _mm_setr_epi8(1, 1, 5, 5, 9, 9, 13, 13, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i vIndex = uyvy ? _mm_setr_epi8(2, 2, 6, 6, 10, 10, 14, 14, -1, -1, -1, -1, -1, -1, -1, -1)
                              : _mm_setr_epi8(3, 3, 7, 7, 11, 11, 15, 15, -1, -1, -1, -1, -1, -1, -1, -1);
  size_t k = begin;
  // A step writes 28 bytes of which the next step rewrites 4, so the vector loop stops
  // while a whole step remains after it; the rest goes pair by pair.
  for (; k + 8 <= end; k += 4) FourPairs(dst + 6 * k, src + 4 * k, yIndex, uIndex, vIndex);
  for (; k < end; ++k) {
    const uint8_t* p = src + 4 * k;
    if (uyvy) {
      YuvPairToRgb(p[1], p[0], p[3], p[2], dst + 6 * k);
    } else {
      YuvPairToRgb(p[0], p[1], p[2], p[3], dst + 6 * k);
    }
  }
  return true;
}

#else

bool YuvPairsToRgbAvx2(uint8_t*, const uint8_t*, size_t, size_t, bool) { return false; }

#endif

}  // namespace zvk::priv
