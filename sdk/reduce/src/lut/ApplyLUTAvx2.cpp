// The AVX2 table-mapping loop (see ApplyLUTAvx2.h). This unit alone is built with -mavx2,
// and the dispatchers call it only after checking the processor, so it includes no library
// templates whose AVX2 copies the linker could pick for other callers.
#include "lut/ApplyLUTAvx2.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <type_traits>

namespace zvk::reduce::lut::avx2 {
namespace {

// Eight source elements widened to 32-bit integers, as their values.
template <typename TIn>
inline __m256i Widen(const TIn* p) {
  if constexpr (sizeof(TIn) == 2) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return std::is_signed_v<TIn> ? _mm256_cvtepi16_epi32(v) : _mm256_cvtepu16_epi32(v);
  } else {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return std::is_signed_v<TIn> ? _mm256_cvtepi8_epi32(v) : _mm256_cvtepu8_epi32(v);
  }
}

// lo below the range, else hi above it, else the value: the baseline's order of tests, which
// also holds for an inverted range.
inline __m256i Index(__m256i x, __m256i lo, __m256i hi) {
  const __m256i above = _mm256_cmpgt_epi32(x, hi);
  const __m256i below = _mm256_cmpgt_epi32(lo, x);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(x, hi, above), lo, below);
}

// The status bytes of eight indices, one per 32-bit lane. Each lane gathers the four bytes
// from min(k, top - 3), which lie inside the table, and shifts its own byte down.
inline __m256i StatusBytes(const unsigned char* statusTable, __m256i k, __m256i top3) {
  const __m256i base = _mm256_min_epi32(k, top3);
  const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(statusTable), base, 1);
  const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(k, base), 3);
  return _mm256_and_si256(_mm256_srlv_epi32(word, shift), _mm256_set1_epi32(0xFF));
}

// Sixteen status bytes, from two vectors of one byte per lane, stored in order.
inline void StoreStatus16(unsigned char* out, __m256i a, __m256i b) {
  const __m256i words = _mm256_packus_epi32(a, b);        // a0-3 b0-3 | a4-7 b4-7
  const __m256i bytes = _mm256_packus_epi16(words, words);  // per lane: a b a b (four each)
  const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(ordered));
}

}  // namespace

template <typename TIn>
size_t MapToFloat(const TIn* src, float* dst, unsigned char* status, size_t count,
                  const float* table, const unsigned char* statusTable, unsigned short lo,
                  unsigned short hi) {
  const int top = lo > hi ? lo : hi;
  // A status table of fewer than four entries cannot be read four bytes at a time.
  if (status != nullptr && top < 3) return 0;
  const __m256i loV = _mm256_set1_epi32(lo), hiV = _mm256_set1_epi32(hi);
  const __m256i top3 = _mm256_set1_epi32(top - 3);
  const size_t bulk = count - count % 16;
  for (size_t i = 0; i < bulk; i += 16) {
    const __m256i k0 = Index(Widen(src + i), loV, hiV);
    const __m256i k1 = Index(Widen(src + i + 8), loV, hiV);
    _mm256_storeu_ps(dst + i, _mm256_i32gather_ps(table, k0, 4));
    _mm256_storeu_ps(dst + i + 8, _mm256_i32gather_ps(table, k1, 4));
    if (status != nullptr)
      StoreStatus16(status + i, StatusBytes(statusTable, k0, top3), StatusBytes(statusTable, k1, top3));
  }
  return bulk;
}

}  // namespace zvk::reduce::lut::avx2

#else

namespace zvk::reduce::lut::avx2 {

// Never called: the switch stays off where the unit was not built for AVX2.
template <typename TIn>
size_t MapToFloat(const TIn*, float*, unsigned char*, size_t, const float*, const unsigned char*,
                  unsigned short, unsigned short) {
  return 0;
}

}  // namespace zvk::reduce::lut::avx2

#endif

namespace zvk::reduce::lut::avx2 {

#define ZVK_LUT_AVX2_INSTANTIATE(TIn)                                                         \
  template size_t MapToFloat<TIn>(const TIn*, float*, unsigned char*, size_t, const float*, \
                                  const unsigned char*, unsigned short, unsigned short);
ZVK_LUT_AVX2_INSTANTIATE(int8_t)
ZVK_LUT_AVX2_INSTANTIATE(uint8_t)
ZVK_LUT_AVX2_INSTANTIATE(int16_t)
ZVK_LUT_AVX2_INSTANTIATE(uint16_t)

}  // namespace zvk::reduce::lut::avx2
