// The AVX2 table-mapping loop (see ApplyLUTAvx2.h). This unit alone is built with -mavx2,
// and the dispatchers call it only after checking the processor, so it includes no library
// templates whose AVX2 copies the linker could pick for other callers.
#include "lut/ApplyLUTAvx2.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <cstring>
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

// The table entries at two indices held in the halves of a 64-bit word.
inline __m128 EntryPair(const float* table, uint64_t pair) {
  const __m128 first = _mm_load_ss(table + static_cast<uint32_t>(pair));
  return _mm_insert_ps(first, _mm_load_ss(table + (pair >> 32)), 0x10);
}

// The eight clamped indices of `k` as four 64-bit words of two indices each, in order.
struct SIndexPairs {
  uint64_t word[4];
};

inline SIndexPairs IndexPairs(__m256i k) {
  const __m128i low = _mm256_castsi256_si128(k), high = _mm256_extracti128_si256(k, 1);
  return {{static_cast<uint64_t>(_mm_cvtsi128_si64(low)),
           static_cast<uint64_t>(_mm_extract_epi64(low, 1)),
           static_cast<uint64_t>(_mm_cvtsi128_si64(high)),
           static_cast<uint64_t>(_mm_extract_epi64(high, 1))}};
}

// The table entries of the eight indices, stored at dst[0 .. 7].
inline void StoreEntries8(float* dst, const float* table, const SIndexPairs& q) {
  _mm_storeu_ps(dst, _mm_movelh_ps(EntryPair(table, q.word[0]), EntryPair(table, q.word[1])));
  _mm_storeu_ps(dst + 4, _mm_movelh_ps(EntryPair(table, q.word[2]), EntryPair(table, q.word[3])));
}

// The status bytes at two indices held in the halves of a 64-bit word, as bits 0..15.
inline uint64_t StatusPair(const unsigned char* statusTable, uint64_t pair) {
  return uint64_t{statusTable[static_cast<uint32_t>(pair)]} |
         uint64_t{statusTable[pair >> 32]} << 8;
}

}  // namespace

template <typename TIn>
size_t MapToFloatWithStatus(const TIn* src, float* dst, unsigned char* status, size_t count,
                            const float* table, const unsigned char* statusTable,
                            unsigned short lo, unsigned short hi) {
  const __m256i loV = _mm256_set1_epi32(lo), hiV = _mm256_set1_epi32(hi);
  const size_t bulk = count - count % 8;
  for (size_t i = 0; i < bulk; i += 8) {
    const SIndexPairs q = IndexPairs(Index(Widen(src + i), loV, hiV));
    StoreEntries8(dst + i, table, q);
    // Eight status bytes gathered into one word and stored at once.
    const uint64_t word =
        StatusPair(statusTable, q.word[0]) | StatusPair(statusTable, q.word[1]) << 16 |
        StatusPair(statusTable, q.word[2]) << 32 | StatusPair(statusTable, q.word[3]) << 48;
    std::memcpy(status + i, &word, sizeof word);
  }
  return bulk;
}

template <typename TIn>
size_t MapToFloat(const TIn* src, float* dst, size_t count, const float* table,
                  unsigned short lo, unsigned short hi) {
  const __m256i loV = _mm256_set1_epi32(lo), hiV = _mm256_set1_epi32(hi);
  const size_t bulk = count - count % 8;
  for (size_t i = 0; i < bulk; i += 8)
    StoreEntries8(dst + i, table, IndexPairs(Index(Widen(src + i), loV, hiV)));
  return bulk;
}

}  // namespace zvk::reduce::lut::avx2

#else

namespace zvk::reduce::lut::avx2 {

// Never called: the switch stays off where the unit was not built for AVX2.
template <typename TIn>
size_t MapToFloat(const TIn*, float*, size_t, const float*, unsigned short, unsigned short) {
  return 0;
}

template <typename TIn>
size_t MapToFloatWithStatus(const TIn*, float*, unsigned char*, size_t, const float*,
                            const unsigned char*, unsigned short, unsigned short) {
  return 0;
}

}  // namespace zvk::reduce::lut::avx2

#endif

namespace zvk::reduce::lut::avx2 {

#define ZVK_LUT_AVX2_INSTANTIATE(TIn)                                                            \
  template size_t MapToFloat<TIn>(const TIn*, float*, size_t, const float*, unsigned short,    \
                                  unsigned short);                                             \
  template size_t MapToFloatWithStatus<TIn>(const TIn*, float*, unsigned char*, size_t,        \
                                            const float*, const unsigned char*, unsigned short, \
                                            unsigned short);
ZVK_LUT_AVX2_INSTANTIATE(int8_t)
ZVK_LUT_AVX2_INSTANTIATE(uint8_t)
ZVK_LUT_AVX2_INSTANTIATE(int16_t)
ZVK_LUT_AVX2_INSTANTIATE(uint16_t)

}  // namespace zvk::reduce::lut::avx2
