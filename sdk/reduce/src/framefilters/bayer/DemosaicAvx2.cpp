// The 8-bit bilinear interior with AVX2: sixteen pixels per step in 16-bit lanes, each
// mean floored as the portable loop floors it, then packed and interleaved to R, G, B.

#include "framefilters/bayer/DemosaicAvx2.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace zvk::reduce::priv {

#if defined(__AVX2__)

namespace {

inline __m256i Load16(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Byte j of 24 (eight pixels of R, G, B) from a lane holding R0-7 G0-7 (`fromRG`) or B0-7.
struct SMasks {
  __m256i rgLow, bLow, rgHigh, bHigh;
};

SMasks MakeMasks() {
  alignas(32) int8_t m[4][32];
  for (int half = 0; half < 2; ++half)
    for (int lane = 0; lane < 2; ++lane)
      for (int i = 0; i < 16; ++i) {
        const int j = half * 16 + i;  // output byte within the lane's 24
        const int pixel = j / 3, channel = j % 3;
        const bool inside = j < 24;
        m[half * 2][lane * 16 + i] = static_cast<int8_t>(inside && channel < 2 ? channel * 8 + pixel : -1);
        m[half * 2 + 1][lane * 16 + i] = static_cast<int8_t>(inside && channel == 2 ? pixel : -1);
      }
  const auto load = [&](int k) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(m[k])); };
  return {load(0), load(1), load(2), load(3)};
}

}  // namespace

int InteriorRow8Avx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down, int width,
                     bool evenGreen, bool ownRed) {
  static const SMasks masks = MakeMasks();
  // Lanes of even columns (the steps start on even columns).
  const __m256i even = _mm256_set1_epi32(0x0000FFFF);
  const __m256i greenLanes = evenGreen ? even : _mm256_xor_si256(even, _mm256_set1_epi32(-1));
  int x = 2;
  for (; x + 16 <= width - 1; x += 16) {
    const __m256i c = Load16(mid + x);
    const __m256i h2 = _mm256_add_epi16(Load16(mid + x - 1), Load16(mid + x + 1));
    const __m256i v2 = _mm256_add_epi16(Load16(up + x), Load16(down + x));
    const __m256i d4 = _mm256_add_epi16(_mm256_add_epi16(Load16(up + x - 1), Load16(up + x + 1)),
                                        _mm256_add_epi16(Load16(down + x - 1), Load16(down + x + 1)));
    // The row's own colour, green, and the other colour, at green and at non-green columns.
    const __m256i own = _mm256_blendv_epi8(c, _mm256_srli_epi16(h2, 1), greenLanes);
    const __m256i green = _mm256_blendv_epi8(_mm256_srli_epi16(_mm256_add_epi16(h2, v2), 2), c, greenLanes);
    const __m256i other = _mm256_blendv_epi8(_mm256_srli_epi16(d4, 2), _mm256_srli_epi16(v2, 1), greenLanes);
    const __m256i r = ownRed ? own : other;
    const __m256i b = ownRed ? other : own;
    // Lane 0: R0-7 G0-7 and B0-7 twice; lane 1 the same of pixels 8-15.
    const __m256i packedRG = _mm256_packus_epi16(r, green);
    const __m256i packedB = _mm256_packus_epi16(b, b);
    const __m256i low = _mm256_or_si256(_mm256_shuffle_epi8(packedRG, masks.rgLow),
                                        _mm256_shuffle_epi8(packedB, masks.bLow));
    const __m256i high = _mm256_or_si256(_mm256_shuffle_epi8(packedRG, masks.rgHigh),
                                         _mm256_shuffle_epi8(packedB, masks.bHigh));
    uint8_t* o = out + 3 * x;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(low));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm256_castsi256_si128(high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), _mm256_extracti128_si256(low, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 40), _mm256_extracti128_si256(high, 1));
  }
  return x;
}

#else

int InteriorRow8Avx2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int, bool, bool) { return 2; }

#endif

}  // namespace zvk::reduce::priv
