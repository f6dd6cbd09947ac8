// The AVX2 build of the float statistics groups, compiled with -mavx2 and reached only on
// processors that have it. Self-contained on purpose: an inline function shared with the
// baseline units and compiled here could be the copy the linker keeps for everyone.
#include <immintrin.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <algorithm>

namespace zvk::reduce::stats::avx2 {

namespace {

// Four pixels as the doubles a static_cast gives, and the lanes' comparisons of T, which
// the extremes keep in T: four 32-bit lanes for float and 32-bit integers (unsigned ones
// compared with their top bit flipped), four 64-bit lanes for double.
template <typename T>
struct SLanes;

template <>
struct SLanes<float> {
  using V = __m128;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static __m256d Double(V v) { return _mm256_cvtps_pd(v); }
  static V Mask(__m128i m) { return _mm_castsi128_ps(m); }
  static V Less(V a, V b) { return _mm_cmplt_ps(a, b); }
  static V Pick(V keep, V take, V m) { return _mm_blendv_ps(keep, take, m); }
  static V And(V a, V b) { return _mm_and_ps(a, b); }
  static __m128i Unordered(V v) { return _mm_castps_si128(_mm_cmpunord_ps(v, v)); }
  static V LoadLanes(const float* p) { return _mm_loadu_ps(p); }
  static void StoreLanes(float* p, V v) { _mm_storeu_ps(p, v); }
};

template <typename I>
struct SIntegerLanes {
  using V = __m128i;
  static V Load(const I* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static __m256d Double(V v) {
    if constexpr (std::is_signed_v<I>)
      return _mm256_cvtepi32_pd(v);
    else  // exact: the flipped value and 2^31 are both doubles, as is their sum
      return _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(v, _mm_set1_epi32(INT32_MIN))),
                           _mm256_set1_pd(2147483648.0));
  }
  static V Mask(__m128i m) { return m; }
  static V Less(V a, V b) {
    if constexpr (std::is_signed_v<I>) return _mm_cmplt_epi32(a, b);
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    return _mm_cmplt_epi32(_mm_xor_si128(a, flip), _mm_xor_si128(b, flip));
  }
  static V Pick(V keep, V take, V m) { return _mm_blendv_epi8(keep, take, m); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static __m128i Unordered(V) { return _mm_setzero_si128(); }
  static V LoadLanes(const I* p) { return Load(p); }
  static void StoreLanes(I* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
};
template <>
struct SLanes<int32_t> : SIntegerLanes<int32_t> {};
template <>
struct SLanes<uint32_t> : SIntegerLanes<uint32_t> {};

// Four int64 values as the doubles a static_cast gives: the high half times 2^32 and the
// unsigned low half are each exact, so their one rounded sum is the rounded value.
__m256d Int64ToDouble(__m256i v) {
  const __m256i lowMask = _mm256_set1_epi64x(0xFFFFFFFF);
  // The high halves, sign-extended into the low lanes of each 64-bit lane, as four int32.
  const __m256i high = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(1, 3, 5, 7, 0, 0, 0, 0));
  const __m256d hi = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(high)), _mm256_set1_pd(4294967296.0));
  // The low halves as doubles: OR-ing them into the mantissa of 2^52 gives 2^52 + low.
  const __m256d magic = _mm256_set1_pd(4503599627370496.0);
  const __m256d lo = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(v, lowMask),
                                                                         _mm256_castpd_si256(magic))),
                                   magic);
  return _mm256_add_pd(hi, lo);
}

template <>
struct SLanes<double> {
  using V = __m256d;
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static __m256d Double(V v) { return v; }
  static V Mask(__m128i m) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(m)); }
  static V Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static V Pick(V keep, V take, V m) { return _mm256_blendv_pd(keep, take, m); }
  static V And(V a, V b) { return _mm256_and_pd(a, b); }
  static __m128i Unordered(V v) {
    // The four 64-bit answers narrowed to four 32-bit ones.
    const __m256 u = _mm256_castpd_ps(_mm256_cmp_pd(v, v, _CMP_UNORD_Q));
    return _mm_castps_si128(_mm_shuffle_ps(_mm256_castps256_ps128(u), _mm256_extractf128_ps(u, 1), 0x88));
  }
  static V LoadLanes(const double* p) { return _mm256_loadu_pd(p); }
  static void StoreLanes(double* p, V v) { _mm256_storeu_pd(p, v); }
};

// int64 pixels compare as the doubles the record holds, as the portable loop does.
template <>
struct SLanes<int64_t> : SLanes<double> {
  static V Load(const int64_t* p) { return Int64ToDouble(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))); }
};

}  // namespace

// Four pixels at a time, exactly as the portable groups do them (see GetStats_impl.h): the
// four double lanes of the sums fill one register and every lane adds the same values in
// the same order, so the record agrees bit for bit.
template <typename T, typename V, bool kMask, bool kStatus>
size_t LaneGroups(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x, size_t groupsEnd,
                  double* sums, double* squareSums, V* los, V* his, V* rawLos, V* rawHis, uint32_t& count,
                  uint32_t& selected, uint8_t& statusOr, uint32_t& nans) {
  using L = SLanes<T>;
  const __m128i zero = _mm_setzero_si128();
  const __m128i all = _mm_set1_epi32(-1);
  const __m128i excluded = _mm_set1_epi32(0x18);
  auto widen = [](const uint8_t* bytes) {
    int32_t four;
    std::memcpy(&four, bytes, sizeof four);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
  };
  __m256d sum = _mm256_loadu_pd(sums), squares = _mm256_loadu_pd(squareSums);
  auto lo = L::LoadLanes(los), hi = L::LoadLanes(his), rawLo = L::LoadLanes(rawLos), rawHi = L::LoadLanes(rawHis);
  __m128i counts = zero, selects = zero, ors = zero, nanCounts = zero;
  for (; x < groupsEnd; x += 4) {
    const auto v = L::Load(row + x);
    __m128i sel = all;
    if constexpr (kMask) sel = _mm_xor_si128(_mm_cmpeq_epi32(widen(maskRow + x), zero), all);
    __m128i val = sel, st = zero;
    if constexpr (kStatus) {
      st = widen(statusRow + x);
      val = _mm_and_si128(sel, _mm_cmpeq_epi32(_mm_and_si128(st, excluded), zero));
    }
    const auto valL = L::Mask(val), selL = L::Mask(sel);
    const __m256d d = L::Double(v);
    const __m256d m = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(val));
    counts = _mm_sub_epi32(counts, val);
    sum = _mm256_add_pd(sum, _mm256_and_pd(m, d));
    squares = _mm256_add_pd(squares, _mm256_and_pd(m, _mm256_mul_pd(d, d)));
    lo = L::Pick(lo, v, L::And(valL, L::Less(v, lo)));
    hi = L::Pick(hi, v, L::And(valL, L::Less(hi, v)));
    if constexpr (kStatus) {
      selects = _mm_sub_epi32(selects, sel);
      ors = _mm_or_si128(ors, _mm_and_si128(val, st));
      rawLo = L::Pick(rawLo, v, L::And(selL, L::Less(v, rawLo)));
      rawHi = L::Pick(rawHi, v, L::And(selL, L::Less(rawHi, v)));
    }
    if constexpr (std::is_floating_point_v<T>)
      nanCounts = _mm_sub_epi32(nanCounts, _mm_and_si128(kStatus ? sel : val, L::Unordered(v)));
  }
  _mm256_storeu_pd(sums, sum);
  _mm256_storeu_pd(squareSums, squares);
  L::StoreLanes(los, lo), L::StoreLanes(his, hi), L::StoreLanes(rawLos, rawLo), L::StoreLanes(rawHis, rawHi);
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

namespace {

// Eight elements widened to 32-bit lanes, each keeping its value.
template <typename T>
__m256i Widen8(const T* p) {
  if constexpr (sizeof(T) == 1) {
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return std::is_signed_v<T> ? _mm256_cvtepi8_epi32(b) : _mm256_cvtepu8_epi32(b);
  } else {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return std::is_signed_v<T> ? _mm256_cvtepi16_epi32(w) : _mm256_cvtepu16_epi32(w);
  }
}

int32_t LeastLane(__m256i a) {
  __m128i m = _mm_min_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
  m = _mm_min_epi32(m, _mm_shuffle_epi32(m, 0x4E));
  return _mm_cvtsi128_si32(_mm_min_epi32(m, _mm_shuffle_epi32(m, 0xB1)));
}

int32_t GreatestLane(__m256i a) {
  __m128i m = _mm_max_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
  m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0x4E));
  return _mm_cvtsi128_si32(_mm_max_epi32(m, _mm_shuffle_epi32(m, 0xB1)));
}

int64_t LaneSum32(__m256i a) {
  alignas(32) int32_t lane[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lane), a);
  int64_t total = 0;
  for (const int32_t v : lane) total += v;
  return total;
}

uint64_t LaneSum64(__m256i a) {
  alignas(32) uint64_t lane[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lane), a);
  return lane[0] + lane[1] + lane[2] + lane[3];
}

}  // namespace

// Sixteen 8- or 16-bit pixels at a time in 32-bit lanes. Sums of integers are exact in any
// order, so the lanes give the portable loop's sums; values and squares are gathered in
// 32-bit lanes and moved to 64-bit totals before a lane could overflow.
template <typename T, bool kMask, bool kStatus>
size_t IntegerGroups(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x, size_t end,
                     int64_t& sum, uint64_t& squares, T& lo, T& hi, T& rawLo, T& rawHi, uint32_t& count,
                     uint32_t& selected, uint8_t& statusOr) {
  constexpr int32_t kHigh = std::numeric_limits<T>::max(), kLow = std::numeric_limits<T>::lowest();
  // A lane takes two values of at most 2^16 a group: 2^14 groups stay far below 2^31.
  constexpr size_t kFlushGroups = size_t{1} << 14;
  const __m128i zero8 = _mm_setzero_si128(), all8 = _mm_set1_epi32(-1), excluded = _mm_set1_epi8(0x18);
  const __m256i zero = _mm256_setzero_si256(), high = _mm256_set1_epi32(kHigh), low = _mm256_set1_epi32(kLow);
  __m256i lo32 = high, hi32 = low, rawLo32 = high, rawHi32 = low, sq64 = zero;
  __m128i ors = zero8;
  const size_t groupsEnd = x + (end - x) / 16 * 16;
  while (x < groupsEnd) {
    const size_t stop = std::min(groupsEnd, x + kFlushGroups * 16);
    __m256i sum32 = zero;
    for (; x < stop; x += 16) {
      __m128i sel = all8;
      if constexpr (kMask)
        sel = _mm_xor_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(maskRow + x)), zero8), all8);
      __m128i val = sel;
      if constexpr (kStatus) {
        const __m128i st = _mm_loadu_si128(reinterpret_cast<const __m128i*>(statusRow + x));
        val = _mm_and_si128(sel, _mm_cmpeq_epi8(_mm_and_si128(st, excluded), zero8));
        ors = _mm_or_si128(ors, _mm_and_si128(val, st));
        selected += static_cast<uint32_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(sel))));
      }
      count += static_cast<uint32_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(val))));
      const __m256i a = Widen8(row + x), b = Widen8(row + x + 8);
      const __m256i valA = _mm256_cvtepi8_epi32(val), valB = _mm256_cvtepi8_epi32(_mm_srli_si128(val, 8));
      const __m256i va = _mm256_and_si256(a, valA), vb = _mm256_and_si256(b, valB);
      sum32 = _mm256_add_epi32(sum32, _mm256_add_epi32(va, vb));
      // Squares of values within 16 bits fit 32 unsigned bits.
      const __m256i pa = _mm256_mullo_epi32(va, va), pb = _mm256_mullo_epi32(vb, vb);
      sq64 = _mm256_add_epi64(sq64, _mm256_add_epi64(_mm256_unpacklo_epi32(pa, zero), _mm256_unpackhi_epi32(pa, zero)));
      sq64 = _mm256_add_epi64(sq64, _mm256_add_epi64(_mm256_unpacklo_epi32(pb, zero), _mm256_unpackhi_epi32(pb, zero)));
      lo32 = _mm256_min_epi32(lo32, _mm256_blendv_epi8(high, a, valA));
      lo32 = _mm256_min_epi32(lo32, _mm256_blendv_epi8(high, b, valB));
      hi32 = _mm256_max_epi32(hi32, _mm256_blendv_epi8(low, a, valA));
      hi32 = _mm256_max_epi32(hi32, _mm256_blendv_epi8(low, b, valB));
      if constexpr (kStatus) {
        const __m256i selA = _mm256_cvtepi8_epi32(sel), selB = _mm256_cvtepi8_epi32(_mm_srli_si128(sel, 8));
        rawLo32 = _mm256_min_epi32(rawLo32, _mm256_blendv_epi8(high, a, selA));
        rawLo32 = _mm256_min_epi32(rawLo32, _mm256_blendv_epi8(high, b, selB));
        rawHi32 = _mm256_max_epi32(rawHi32, _mm256_blendv_epi8(low, a, selA));
        rawHi32 = _mm256_max_epi32(rawHi32, _mm256_blendv_epi8(low, b, selB));
      }
    }
    sum += LaneSum32(sum32);
  }
  squares += LaneSum64(sq64);
  lo = static_cast<T>(std::min<int32_t>(lo, LeastLane(lo32)));
  hi = static_cast<T>(std::max<int32_t>(hi, GreatestLane(hi32)));
  if constexpr (kStatus) {
    rawLo = static_cast<T>(std::min<int32_t>(rawLo, LeastLane(rawLo32)));
    rawHi = static_cast<T>(std::max<int32_t>(rawHi, GreatestLane(rawHi32)));
    alignas(16) uint8_t lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), ors);
    for (const uint8_t b : lane) statusOr |= b;
  }
  return x;
}

// The first pixel of [x, end) whose value is `target` and which the mask selects (when
// given) and whose status byte keeps it (when given), eight at a time: its column, or the
// end of the whole groups when none of them holds it.
template <typename T, typename V>
size_t FirstMatch(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x, size_t end, V target) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i excluded = _mm256_set1_epi32(0x18);
  auto bytes = [](const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  };
  const size_t groupsEnd = x + (end - x) / 8 * 8;
  for (; x < groupsEnd; x += 8) {
    __m256i hit;
    if constexpr (sizeof(T) == 8) {
      // Two groups of four, each narrowed to 32-bit answers.
      const __m256d t = _mm256_set1_pd(target);
      const __m256 a = _mm256_castpd_ps(_mm256_cmp_pd(SLanes<T>::Load(row + x), t, _CMP_EQ_OQ));
      const __m256 b = _mm256_castpd_ps(_mm256_cmp_pd(SLanes<T>::Load(row + x + 4), t, _CMP_EQ_OQ));
      hit = _mm256_castpd_si256(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
    } else if constexpr (std::is_same_v<T, float>) {
      hit = _mm256_castps_si256(_mm256_cmp_ps(_mm256_loadu_ps(row + x), _mm256_set1_ps(target), _CMP_EQ_OQ));
    } else if constexpr (sizeof(T) == 4) {
      hit = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x)),
                               _mm256_set1_epi32(static_cast<int32_t>(target)));
    } else {
      hit = _mm256_cmpeq_epi32(Widen8(row + x), _mm256_set1_epi32(target));
    }
    if (maskRow) hit = _mm256_andnot_si256(_mm256_cmpeq_epi32(bytes(maskRow + x), zero), hit);
    if (statusRow) hit = _mm256_and_si256(hit, _mm256_cmpeq_epi32(_mm256_and_si256(bytes(statusRow + x), excluded), zero));
    const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(hit));
    if (bits) return x + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
  }
  return x;
}

#define ZVK_STATS_AVX2_FIRST_MATCH(T, V) \
  template size_t FirstMatch<T, V>(const T*, const uint8_t*, const uint8_t*, size_t, size_t, V);
ZVK_STATS_AVX2_FIRST_MATCH(int8_t, int8_t)
ZVK_STATS_AVX2_FIRST_MATCH(uint8_t, uint8_t)
ZVK_STATS_AVX2_FIRST_MATCH(int16_t, int16_t)
ZVK_STATS_AVX2_FIRST_MATCH(uint16_t, uint16_t)
ZVK_STATS_AVX2_FIRST_MATCH(int32_t, int32_t)
ZVK_STATS_AVX2_FIRST_MATCH(uint32_t, uint32_t)
ZVK_STATS_AVX2_FIRST_MATCH(int64_t, double)
ZVK_STATS_AVX2_FIRST_MATCH(float, float)
ZVK_STATS_AVX2_FIRST_MATCH(double, double)
#undef ZVK_STATS_AVX2_FIRST_MATCH

#define ZVK_STATS_AVX2_INTEGER_GROUPS(T, kMask, kStatus)                                                  \
  template size_t IntegerGroups<T, kMask, kStatus>(const T*, const uint8_t*, const uint8_t*, size_t, size_t, \
                                                   int64_t&, uint64_t&, T&, T&, T&, T&, uint32_t&, uint32_t&, \
                                                   uint8_t&);
#define ZVK_STATS_AVX2_INTEGER_TYPE(T)          \
  ZVK_STATS_AVX2_INTEGER_GROUPS(T, false, false) \
  ZVK_STATS_AVX2_INTEGER_GROUPS(T, false, true)  \
  ZVK_STATS_AVX2_INTEGER_GROUPS(T, true, false)  \
  ZVK_STATS_AVX2_INTEGER_GROUPS(T, true, true)
ZVK_STATS_AVX2_INTEGER_TYPE(int8_t)
ZVK_STATS_AVX2_INTEGER_TYPE(uint8_t)
ZVK_STATS_AVX2_INTEGER_TYPE(int16_t)
ZVK_STATS_AVX2_INTEGER_TYPE(uint16_t)
#undef ZVK_STATS_AVX2_INTEGER_TYPE
#undef ZVK_STATS_AVX2_INTEGER_GROUPS

#define ZVK_STATS_AVX2_GROUPS(T, V, kMask, kStatus)                                                      \
  template size_t LaneGroups<T, V, kMask, kStatus>(const T*, const uint8_t*, const uint8_t*, size_t, size_t,      \
                                                   double*, double*, V*, V*, V*, V*, uint32_t&, uint32_t&, uint8_t&, \
                                                   uint32_t&);
#define ZVK_STATS_AVX2_LANE_TYPE(T, V)      \
  ZVK_STATS_AVX2_GROUPS(T, V, false, false) \
  ZVK_STATS_AVX2_GROUPS(T, V, false, true)  \
  ZVK_STATS_AVX2_GROUPS(T, V, true, false)  \
  ZVK_STATS_AVX2_GROUPS(T, V, true, true)
ZVK_STATS_AVX2_LANE_TYPE(float, float)
ZVK_STATS_AVX2_LANE_TYPE(int32_t, int32_t)
ZVK_STATS_AVX2_LANE_TYPE(uint32_t, uint32_t)
ZVK_STATS_AVX2_LANE_TYPE(int64_t, double)
ZVK_STATS_AVX2_LANE_TYPE(double, double)
#undef ZVK_STATS_AVX2_LANE_TYPE
#undef ZVK_STATS_AVX2_GROUPS

}  // namespace zvk::reduce::stats::avx2
