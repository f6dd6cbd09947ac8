// The AVX2 build of the float statistics groups, compiled with -mavx2 and reached only on
// processors that have it. Self-contained on purpose: an inline function shared with the
// baseline units and compiled here could be the copy the linker keeps for everyone.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zvk::reduce::stats::avx2 {

// Four float pixels at a time, exactly as the portable groups do them (see
// GetStats_impl.h): the four double lanes of the sums fill one register and every lane adds
// the same values in the same order, so the record agrees bit for bit.
template <bool kMask, bool kStatus>
size_t FloatGroups(const float* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x,
                   size_t groupsEnd, double* sums, double* squareSums, float* los, float* his,
                   float* rawLos, float* rawHis, uint32_t& count, uint32_t& selected, uint8_t& statusOr,
                   uint32_t& nans) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i all = _mm_set1_epi32(-1);
  const __m128i excluded = _mm_set1_epi32(0x18);
  auto widen = [](const uint8_t* bytes) {
    int32_t four;
    std::memcpy(&four, bytes, sizeof four);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
  };
  __m256d sum = _mm256_loadu_pd(sums), squares = _mm256_loadu_pd(squareSums);
  __m128 lo = _mm_loadu_ps(los), hi = _mm_loadu_ps(his), rawLo = _mm_loadu_ps(rawLos), rawHi = _mm_loadu_ps(rawHis);
  __m128i counts = zero, selects = zero, ors = zero, nanCounts = zero;
  for (; x < groupsEnd; x += 4) {
    const __m128 v = _mm_loadu_ps(row + x);
    __m128i sel = all;
    if constexpr (kMask) sel = _mm_xor_si128(_mm_cmpeq_epi32(widen(maskRow + x), zero), all);
    __m128i val = sel, st = zero;
    if constexpr (kStatus) {
      st = widen(statusRow + x);
      val = _mm_and_si128(sel, _mm_cmpeq_epi32(_mm_and_si128(st, excluded), zero));
    }
    const __m128 valF = _mm_castsi128_ps(val), selF = _mm_castsi128_ps(sel);
    const __m256d d = _mm256_cvtps_pd(v);
    const __m256d m = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(val));
    counts = _mm_sub_epi32(counts, val);
    sum = _mm256_add_pd(sum, _mm256_and_pd(m, d));
    squares = _mm256_add_pd(squares, _mm256_and_pd(m, _mm256_mul_pd(d, d)));
    lo = _mm_blendv_ps(lo, v, _mm_and_ps(valF, _mm_cmplt_ps(v, lo)));
    hi = _mm_blendv_ps(hi, v, _mm_and_ps(valF, _mm_cmpgt_ps(v, hi)));
    if constexpr (kStatus) {
      selects = _mm_sub_epi32(selects, sel);
      ors = _mm_or_si128(ors, _mm_and_si128(val, st));
      rawLo = _mm_blendv_ps(rawLo, v, _mm_and_ps(selF, _mm_cmplt_ps(v, rawLo)));
      rawHi = _mm_blendv_ps(rawHi, v, _mm_and_ps(selF, _mm_cmpgt_ps(v, rawHi)));
    }
    nanCounts = _mm_sub_epi32(nanCounts, _mm_castps_si128(_mm_and_ps(kStatus ? selF : valF, _mm_cmpunord_ps(v, v))));
  }
  _mm256_storeu_pd(sums, sum);
  _mm256_storeu_pd(squareSums, squares);
  _mm_storeu_ps(los, lo), _mm_storeu_ps(his, hi), _mm_storeu_ps(rawLos, rawLo), _mm_storeu_ps(rawHis, rawHi);
  alignas(16) uint32_t lane[4];
  auto total = [&](__m128i a) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), a);
    return lane[0] + lane[1] + lane[2] + lane[3];
  };
  count += total(counts);
  selected += total(selects);
  nans += total(nanCounts);
  _mm_store_si128(reinterpret_cast<__m128i*>(lane), ors);
  statusOr |= static_cast<uint8_t>(lane[0] | lane[1] | lane[2] | lane[3]);
  return groupsEnd;
}

#define ZVK_STATS_AVX2_GROUPS(kMask, kStatus)                                                            \
  template size_t FloatGroups<kMask, kStatus>(const float*, const uint8_t*, const uint8_t*, size_t, size_t, \
                                              double*, double*, float*, float*, float*, float*, uint32_t&,  \
                                              uint32_t&, uint8_t&, uint32_t&);
ZVK_STATS_AVX2_GROUPS(false, false)
ZVK_STATS_AVX2_GROUPS(false, true)
ZVK_STATS_AVX2_GROUPS(true, false)
ZVK_STATS_AVX2_GROUPS(true, true)
#undef ZVK_STATS_AVX2_GROUPS

}  // namespace zvk::reduce::stats::avx2
