// The AVX2 build of the histograms' class loop, compiled with -mavx2 and reached only on
// processors that have it. Self-contained on purpose: an inline function shared with the
// baseline units and compiled here could be the copy the linker keeps for everyone.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zvk::reduce::histogram::avx2 {

namespace {

// Eight samples as floats, each converted as a static_cast<float> converts it.
template <typename T>
__m256 Load8(const T* p) {
  if constexpr (std::is_same_v<T, float>) {
    return _mm256_loadu_ps(p);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  } else if constexpr (sizeof(T) == 1) {
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm256_cvtepi32_ps(std::is_signed_v<T> ? _mm256_cvtepi8_epi32(b) : _mm256_cvtepu8_epi32(b));
  } else {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm256_cvtepi32_ps(std::is_signed_v<T> ? _mm256_cvtepi16_epi32(w) : _mm256_cvtepu16_epi32(w));
  }
}

}  // namespace

// Eight samples at a time, each step exactly the portable one (see ClassesOf in
// Histogram_impl.h): max and min return their second operand for a NaN, as the portable
// comparisons do, and the division is the same IEEE division.
template <typename T, bool kMask>
size_t Classes(const T* row, const uint8_t* maskRow, size_t len, float m, float w, float last, uint32_t spare,
               uint32_t* classes) {
  const __m256 mv = _mm256_set1_ps(m), wv = _mm256_set1_ps(w), lastv = _mm256_set1_ps(last);
  const __m256 zero = _mm256_setzero_ps();
  const __m256i sparev = _mm256_set1_epi32(static_cast<int32_t>(spare));
  const size_t end = len - len % 8;
  for (size_t j = 0; j < end; j += 8) {
    const __m256 q = _mm256_div_ps(_mm256_sub_ps(Load8(row + j), mv), wv);
    const __m256 held = _mm256_min_ps(_mm256_max_ps(q, zero), lastv);
    __m256i k = _mm256_cvttps_epi32(held);
    __m256i drop = _mm256_castps_si256(_mm256_cmp_ps(q, q, _CMP_UNORD_Q));
    if constexpr (kMask) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(maskRow + j));
      drop = _mm256_or_si256(drop, _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(bytes), _mm256_setzero_si256()));
    }
    k = _mm256_blendv_epi8(k, sparev, drop);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes + j), k);
  }
  return end;
}

#define ZVK_HISTOGRAM_AVX2_CLASSES(T)                                                                     \
  template size_t Classes<T, false>(const T*, const uint8_t*, size_t, float, float, float, uint32_t, uint32_t*); \
  template size_t Classes<T, true>(const T*, const uint8_t*, size_t, float, float, float, uint32_t, uint32_t*);
ZVK_HISTOGRAM_AVX2_CLASSES(int8_t)
ZVK_HISTOGRAM_AVX2_CLASSES(uint8_t)
ZVK_HISTOGRAM_AVX2_CLASSES(int16_t)
ZVK_HISTOGRAM_AVX2_CLASSES(uint16_t)
ZVK_HISTOGRAM_AVX2_CLASSES(int32_t)
ZVK_HISTOGRAM_AVX2_CLASSES(float)
#undef ZVK_HISTOGRAM_AVX2_CLASSES

}  // namespace zvk::reduce::histogram::avx2
