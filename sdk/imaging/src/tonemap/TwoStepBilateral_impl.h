#pragma once
// The loops behind TwoStepBilateralLoops.h, compiled once per instruction set. They sit in
// a namespace named after it and have internal linkage, so that no copy built for AVX2
// can stand in for a baseline one at link time; for the same reason nothing here calls a
// library template.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tonemap/TwoStepBilateralLoops.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#if defined(__AVX2__)
#define ZVK_BILATERAL_ISA avx2
#else
#define ZVK_BILATERAL_ISA baseline
#endif

namespace zvk::ir::bilateral {
inline namespace ZVK_BILATERAL_ISA {
namespace {

// The sum of each element type and how its mean is written back: integers by integer
// division (truncating toward zero), float through a double quotient. int64 sums are
// held in 128 bits, so a window of values near the limits still gives its exact mean.
template <typename T>
struct SAccumulator {
  using type = std::conditional_t<std::is_floating_point_v<T>, double,
               std::conditional_t<(sizeof(T) == 8), __int128,
               std::conditional_t<(sizeof(T) == 4), std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>,
               std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>>>;
};

// The passes in the arithmetic that vector registers take: for values of up to 16 bits a
// difference and a window sum fit in 32 bits and a mean, at most 17 times 65535 divided
// by at most 17, is exact in single precision and truncates as the integer quotient does
// (its distance from the next whole number, at least 1/17, is beyond the rounding); for
// 32-bit values the same holds in double precision. The window's values are added in
// the same order as the plain loop; a value that does not qualify adds nothing, since a
// sum that starts at +0 never becomes -0.
template <typename T>
struct SVectorTerms {
  static constexpr bool kSmall = std::is_integral_v<T> && sizeof(T) <= 2;
  static constexpr bool kWord = std::is_integral_v<T> && sizeof(T) == 4;
  using Sum = std::conditional_t<kSmall, int32_t, typename SAccumulator<T>::type>;
  using Count = std::conditional_t<kSmall, int32_t, uint32_t>;
  using Diff = std::conditional_t<kSmall, int32_t, int64_t>;
  Diff limit = 0;
  double range = 0;
  explicit SVectorTerms(const SQualify& q) : range(q.range) {
    if constexpr (kSmall) limit = static_cast<Diff>(q.limit < 65536 ? q.limit : 65536);
    else if constexpr (kWord) limit = q.limit;
  }
  bool Qualifies(T centre, T value) const {
    if constexpr (kSmall || kWord) {
      const Diff d = static_cast<Diff>(centre) - static_cast<Diff>(value);
      return (d < 0 ? -d : d) < limit;
    } else {
      return std::fabs(static_cast<double>(centre) - static_cast<double>(value)) < range;
    }
  }
  static T Mean(Sum sum, Count count) {
    if constexpr (kSmall) {
      // No value qualified only where the sum is 0 as well: 0 / 1 gives the 0 wanted.
      const Count divisor = count != 0 ? count : 1;
      return static_cast<T>(static_cast<int32_t>(static_cast<float>(sum) / static_cast<float>(divisor)));
    } else if constexpr (kWord) {
      if (count == 0) return T(0);
      return static_cast<T>(static_cast<int64_t>(static_cast<double>(sum) / static_cast<double>(count)));
    } else {
      if (count == 0) return T(0);
      return static_cast<T>(sum / static_cast<Sum>(count));
    }
  }
};

#if defined(__SSE2__)

// 16-bit values, 8 positions per step from j. Unsigned distances of the 16-bit patterns
// (signed ones with the sign bit flipped, which keeps their order); d < limit is d minus
// (limit - 1) saturating at 0. Returns the first position left.
template <typename T>
int Means16x8(const T* centre, const T* tap0, ptrdiff_t stride, int taps, T* out, int n, int limit, int j) {
  const __m128i flip = _mm_set1_epi16(std::is_signed_v<T> ? int16_t(-32768) : 0);
  const __m128i below = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(limit - 1)));
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1);
  auto widen = [&](__m128i v, bool high) {
    const __m128i w = high ? _mm_unpackhi_epi16(v, v) : _mm_unpacklo_epi16(v, v);
    return std::is_signed_v<T> ? _mm_srai_epi32(w, 16) : _mm_srli_epi32(w, 16);
  };
  for (; j + 8 <= n; j += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + j));
    const __m128i cu = _mm_xor_si128(c, flip);
    __m128i sumLo = zero, sumHi = zero, count = zero;
    for (int k = 0; k < taps; ++k) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tap0 + k * stride + j));
      const __m128i pu = _mm_xor_si128(p, flip);
      const __m128i d = _mm_or_si128(_mm_subs_epu16(cu, pu), _mm_subs_epu16(pu, cu));
      const __m128i q = _mm_cmpeq_epi16(_mm_subs_epu16(d, below), zero);
      const __m128i kept = _mm_and_si128(p, q);
      sumLo = _mm_add_epi32(sumLo, widen(kept, false));
      sumHi = _mm_add_epi32(sumHi, widen(kept, true));
      count = _mm_sub_epi16(count, q);
    }
    auto mean = [&](__m128i sum, __m128i n32) {
      n32 = _mm_or_si128(n32, _mm_and_si128(_mm_cmpeq_epi32(n32, zero), one));
      return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), _mm_cvtepi32_ps(n32)));
    };
    const __m128i lo = mean(sumLo, _mm_unpacklo_epi16(count, zero));
    const __m128i hi = mean(sumHi, _mm_unpackhi_epi16(count, zero));
    __m128i packed;
    if constexpr (std::is_signed_v<T>) {
      packed = _mm_packs_epi32(lo, hi);
    } else {
      // Means 0..65535 through the signed pack: shifted down by 32768 and back.
      const __m128i bias = _mm_set1_epi32(32768);
      packed = _mm_add_epi16(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)),
                             _mm_set1_epi16(-32768));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), packed);
  }
  return j;
}

// float and double, 4 positions per step in double precision: sums, counts (as -1 per
// qualifying value) and means.
template <typename T>
int MeansReal2x2(const T* centre, const T* tap0, ptrdiff_t stride, int taps, T* out, int n, double qualify, int j) {
  const __m128d range = _mm_set1_pd(qualify), sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
  struct SPair {
    __m128d c, sum;
    __m128i count;
  };
  auto load = [](const T* p) {
    if constexpr (std::is_same_v<T, float>)
      return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    else
      return _mm_loadu_pd(p);
  };
  auto add = [&](SPair& s, __m128d p) {
    const __m128d q = _mm_cmplt_pd(_mm_andnot_pd(sign, _mm_sub_pd(s.c, p)), range);
    s.sum = _mm_add_pd(s.sum, _mm_and_pd(q, p));
    s.count = _mm_sub_epi64(s.count, _mm_castpd_si128(q));
  };
  auto mean = [&](const SPair& s) {
    const __m128d cnt = _mm_cvtepi32_pd(_mm_shuffle_epi32(s.count, 0x08));
    return _mm_and_pd(_mm_div_pd(s.sum, cnt), _mm_cmpneq_pd(cnt, zero));
  };
  for (; j + 4 <= n; j += 4) {
    SPair a{load(centre + j), zero, _mm_setzero_si128()}, b{load(centre + j + 2), zero, _mm_setzero_si128()};
    for (int k = 0; k < taps; ++k) {
      const T* p = tap0 + k * stride + j;
      add(a, load(p));
      add(b, load(p + 2));
    }
    if constexpr (std::is_same_v<T, float>) {
      _mm_storeu_ps(out + j, _mm_movelh_ps(_mm_cvtpd_ps(mean(a)), _mm_cvtpd_ps(mean(b))));
    } else {
      _mm_storeu_pd(out + j, mean(a));
      _mm_storeu_pd(out + j + 2, mean(b));
    }
  }
  return j;
}

#endif

#if defined(__AVX2__)

// The 16-position step of Means16x8. The unpacks and packs work within each 128-bit half,
// so the positions come back in their order.
template <typename T>
int Means16x16(const T* centre, const T* tap0, ptrdiff_t stride, int taps, T* out, int n, int limit, int j) {
  const __m256i flip = _mm256_set1_epi16(std::is_signed_v<T> ? int16_t(-32768) : 0);
  const __m256i below = _mm256_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(limit - 1)));
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
  auto widen = [&](__m256i v, bool high) {
    const __m256i w = high ? _mm256_unpackhi_epi16(v, v) : _mm256_unpacklo_epi16(v, v);
    return std::is_signed_v<T> ? _mm256_srai_epi32(w, 16) : _mm256_srli_epi32(w, 16);
  };
  for (; j + 16 <= n; j += 16) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(centre + j));
    const __m256i cu = _mm256_xor_si256(c, flip);
    __m256i sumLo = zero, sumHi = zero, count = zero;
    for (int k = 0; k < taps; ++k) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tap0 + k * stride + j));
      const __m256i pu = _mm256_xor_si256(p, flip);
      const __m256i d = _mm256_or_si256(_mm256_subs_epu16(cu, pu), _mm256_subs_epu16(pu, cu));
      const __m256i q = _mm256_cmpeq_epi16(_mm256_subs_epu16(d, below), zero);
      const __m256i kept = _mm256_and_si256(p, q);
      sumLo = _mm256_add_epi32(sumLo, widen(kept, false));
      sumHi = _mm256_add_epi32(sumHi, widen(kept, true));
      count = _mm256_sub_epi16(count, q);
    }
    auto mean = [&](__m256i sum, __m256i n32) {
      n32 = _mm256_or_si256(n32, _mm256_and_si256(_mm256_cmpeq_epi32(n32, zero), one));
      return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(sum), _mm256_cvtepi32_ps(n32)));
    };
    const __m256i lo = mean(sumLo, _mm256_unpacklo_epi16(count, zero));
    const __m256i hi = mean(sumHi, _mm256_unpackhi_epi16(count, zero));
    // Means fit the element type, so neither pack saturates.
    const __m256i packed = std::is_signed_v<T> ? _mm256_packs_epi32(lo, hi) : _mm256_packus_epi32(lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), packed);
  }
  return j;
}

// The 8-position step of MeansReal2x2: four doubles per operation.
template <typename T>
int MeansReal2x4(const T* centre, const T* tap0, ptrdiff_t stride, int taps, T* out, int n, double qualify, int j) {
  const __m256d range = _mm256_set1_pd(qualify), sign = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd();
  const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  struct SQuad {
    __m256d c, sum;
    __m256i count;
  };
  auto load = [](const T* p) {
    if constexpr (std::is_same_v<T, float>)
      return _mm256_cvtps_pd(_mm_loadu_ps(p));
    else
      return _mm256_loadu_pd(p);
  };
  auto add = [&](SQuad& s, __m256d p) {
    const __m256d q = _mm256_cmp_pd(_mm256_andnot_pd(sign, _mm256_sub_pd(s.c, p)), range, _CMP_LT_OS);
    s.sum = _mm256_add_pd(s.sum, _mm256_and_pd(q, p));
    s.count = _mm256_sub_epi64(s.count, _mm256_castpd_si256(q));
  };
  auto mean = [&](const SQuad& s) {
    const __m256d cnt =
        _mm256_cvtepi32_pd(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(s.count, evens)));
    return _mm256_and_pd(_mm256_div_pd(s.sum, cnt), _mm256_cmp_pd(cnt, zero, _CMP_NEQ_UQ));
  };
  for (; j + 8 <= n; j += 8) {
    SQuad a{load(centre + j), zero, _mm256_setzero_si256()}, b{load(centre + j + 4), zero, _mm256_setzero_si256()};
    for (int k = 0; k < taps; ++k) {
      const T* p = tap0 + k * stride + j;
      add(a, load(p));
      add(b, load(p + 4));
    }
    if constexpr (std::is_same_v<T, float>) {
      _mm_storeu_ps(out + j, _mm256_cvtpd_ps(mean(a)));
      _mm_storeu_ps(out + j + 4, _mm256_cvtpd_ps(mean(b)));
    } else {
      _mm256_storeu_pd(out + j, mean(a));
      _mm256_storeu_pd(out + j + 4, mean(b));
    }
  }
  return j;
}

#endif

// One output per position j < n: the mean of the qualifying values tap0[k * stride + j],
// k < taps, for the centre value centre[j], the values added in increasing k.
template <typename T>
void WindowMeans(const T* centre, const T* tap0, ptrdiff_t stride, int taps, T* out, int n,
                 const SVectorTerms<T>& terms) {
  using V = SVectorTerms<T>;
  int j = 0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t>) {
    if (terms.limit > 0) {
#if defined(__AVX2__)
      j = Means16x16(centre, tap0, stride, taps, out, n, terms.limit, j);
#endif
      j = Means16x8(centre, tap0, stride, taps, out, n, terms.limit, j);
    }
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
#if defined(__AVX2__)
    j = MeansReal2x4(centre, tap0, stride, taps, out, n, terms.range, j);
#endif
    j = MeansReal2x2(centre, tap0, stride, taps, out, n, terms.range, j);
  }
#endif
  for (; j < n; ++j) {
    const T c = centre[j];
    typename V::Sum sum = 0;
    typename V::Count count = 0;
    for (int k = 0; k < taps; ++k) {
      const T p = tap0[k * stride + j];
      if (terms.Qualifies(c, p)) {
        sum += static_cast<typename V::Sum>(p);
        ++count;
      }
    }
    out[j] = V::Mean(sum, count);
  }
}

inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a < b ? b : a; }

// Row results of rows [y0, y1) into rows (row y at rows + (y - y0) * W).
template <typename T>
void HorizontalRows(T* rows, const T* src, int W, int R, const SVectorTerms<T>& terms, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const T* row = src + size_t(y) * W;
    T* outRow = rows + size_t(y - y0) * W;
    // The ends, where the window is cut, one position at a time (the caller keeps W > 2R).
    auto cut = [&](int x) {
      const int k0 = MaxInt(0, x - R), k1 = MinInt(W - 1, x + R);
      WindowMeans(row + x, row + k0, 1, k1 - k0 + 1, outRow + x, 1, terms);
    };
    for (int x = 0; x < R; ++x) cut(x);
    WindowMeans(row + R, row, 1, 2 * R + 1, outRow + R, W - 2 * R, terms);
    for (int x = W - R; x < W; ++x) cut(x);
  }
}

// Output rows [y0, y1) from the row results of rows [h0, ...) held in rows.
template <typename T>
void VerticalRows(T* dst, const T* src, const T* rows, int h0, int W, int H, int R, const SVectorTerms<T>& terms,
                  int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const int r0 = MaxInt(0, y - R), r1 = MinInt(H - 1, y + R);
    WindowMeans(src + size_t(y) * W, rows + size_t(r0 - h0) * W, W, r1 - r0 + 1, dst + size_t(y) * W, W, terms);
  }
}

template <typename T>
void Band(T* dst, const T* src, T* rows, int W, int H, int R, const SQualify& qualify, int y0, int y1) {
  const SVectorTerms<T> terms(qualify);
  const int h0 = MaxInt(0, y0 - R), h1 = MinInt(H, y1 + R);
  HorizontalRows(rows, src, W, R, terms, h0, h1);
  VerticalRows(dst, src, rows, h0, W, H, R, terms, y0, y1);
}

constexpr SBilateralLoops MakeBilateralLoops() {
  return {Band<int8_t>,  Band<uint8_t>, Band<int16_t>, Band<uint16_t>, Band<int32_t>,
          Band<uint32_t>, Band<int64_t>, Band<float>,   Band<double>};
}

}  // namespace
}  // namespace ZVK_BILATERAL_ISA
}  // namespace zvk::ir::bilateral
