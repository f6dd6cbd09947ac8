#pragma once
// Arithmetic of the correction family: the working types that follow from a pair of
// element types and the arrays given, the value of one pixel, the clamp and the store,
// and the loops over a range of pixels. No validation, allocation or threading here.
//
// The arithmetic is compiled twice, for the baseline instruction set and, in units of their
// own, for AVX2; ZVK_NUC_ISA names the namespace of each build, so that no inline function
// compiled for AVX2 can stand in for a baseline one at link time; the range tests of
// common/ElementConvert.h are built into the same namespace for the same reason.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifndef ZVK_NUC_ISA
#define ZVK_NUC_ISA baseline
#endif
#ifndef ZVK_ELEMENT_ISA
#define ZVK_ELEMENT_ISA ZVK_NUC_ISA
#endif
#include "common/ElementConvert.h"

namespace zvk::reduce::nuc {
inline namespace ZVK_NUC_ISA {

template <typename T>
inline constexpr bool kFloating = std::is_floating_point_v<T>;

// The common type of two element types: the type itself when both are the same;
// otherwise double, float, int64, uint32 in that order of precedence, else int32 (the 8-
// and 16-bit integers count as int32).
template <typename A, typename B>
using TCommon = std::conditional_t<
    std::is_same_v<A, B>, A,
    std::conditional_t<
        std::is_same_v<A, double> || std::is_same_v<B, double>, double,
        std::conditional_t<
            std::is_same_v<A, float> || std::is_same_v<B, float>, float,
            std::conditional_t<std::is_same_v<A, long> || std::is_same_v<B, long>, long,
                               std::conditional_t<std::is_same_v<A, unsigned int> ||
                                                      std::is_same_v<B, unsigned int>,
                                                  unsigned int, int>>>>>;

// Type of the product with a gain: double for a double source, float for all others.
template <typename TIn>
using TGain = std::conditional_t<std::is_same_v<TIn, double>, double, float>;

// Type in which an offset is added without a gain. The 32- and 64-bit integers add in their
// own type modulo 2^32 or 2^64; int16 into int16 adds modulo 2^16; the other narrow integers
// add exactly in int32.
template <typename TOut, typename TIn>
using TSum = std::conditional_t<
    kFloating<TIn> || sizeof(TIn) >= 4, TIn,
    std::conditional_t<std::is_same_v<TIn, short> && std::is_same_v<TOut, short>, short, int>>;

// The three arithmetic forms; a gain with or without an offset shares one working type.
enum class EForm { Gain, Offset, Plain };

template <typename TOut, typename TIn, EForm Form>
using TValue = std::conditional_t<Form == EForm::Gain, TGain<TIn>,
                                  std::conditional_t<Form == EForm::Offset, TSum<TOut, TIn>, TIn>>;

// Type in which a form compares with the clamp bounds and from which it stores.
template <typename TOut, typename TIn, EForm Form>
using TClamp = TCommon<TOut, TValue<TOut, TIn, Form>>;

constexpr EForm FormOf(bool gain, bool offset) {
  return gain ? EForm::Gain : (offset ? EForm::Offset : EForm::Plain);
}

template <typename TIn>
inline TGain<TIn> Product(TIn s, float g) {
  using G = TGain<TIn>;
  return static_cast<G>(s) * static_cast<G>(g);
}

template <typename TIn>
inline TGain<TIn> ProductPlusOffset(TIn s, float g, short o) {
  using G = TGain<TIn>;
  // Two roundings on purpose: the product is rounded to G before the offset is added.
  const G product = static_cast<G>(s) * static_cast<G>(g);
  return product + static_cast<G>(o);
}

template <typename TOut, typename TIn>
inline TSum<TOut, TIn> SumWithOffset(TIn s, short o) {
  using P = TSum<TOut, TIn>;
  if constexpr (kFloating<P>) {
    return s + static_cast<P>(o);
  } else if constexpr (sizeof(P) == 8) {
    return static_cast<P>(static_cast<uint64_t>(s) + static_cast<uint64_t>(static_cast<int64_t>(o)));
  } else if constexpr (sizeof(P) == 4) {
    return static_cast<P>(static_cast<uint32_t>(s) + static_cast<uint32_t>(static_cast<int32_t>(o)));
  } else {
    return static_cast<P>(static_cast<uint16_t>(static_cast<uint16_t>(s) + static_cast<uint16_t>(o)));
  }
}

template <typename K>
struct TBounds {
  K lo{};
  K hi{};
};

// min and max in the clamp type. Floating types round the bounds to nearest (a NaN bound then
// never limits); integer types truncate toward zero and saturate to their own range.
template <typename K>
TBounds<K> MakeBounds(double minValue, double maxValue) {
  if constexpr (kFloating<K>)
    return {static_cast<K>(minValue), static_cast<K>(maxValue)};
  else
    return {SaturatedIntegerBound<K>(minValue, true), SaturatedIntegerBound<K>(maxValue, false)};
}

// Bounds that limit no value: without the clamp flag the same loops run with these, which
// leave every value (NaN included) as it is.
template <typename K>
TBounds<K> OpenBounds() {
  if constexpr (kFloating<K>)
    return {-std::numeric_limits<K>::infinity(), std::numeric_limits<K>::infinity()};
  else
    return {std::numeric_limits<K>::lowest(), std::numeric_limits<K>::max()};
}

template <typename K>
TBounds<K> ClampBounds(bool clamp, double minValue, double maxValue) {
  return clamp ? MakeBounds<K>(minValue, maxValue) : OpenBounds<K>();
}

// The lower bound is tested first, both strictly; a NaN value passes. Both comparisons are
// made for every value (floating comparisons that only some values reach would keep the
// compiler from turning the loop into selects).
template <typename K>
inline K Clamp(K v, const TBounds<K>& b) {
  const bool below = v < b.lo;
  const bool above = b.hi < v;
  return below ? b.lo : (above ? b.hi : v);
}

// A floating value into an integer destination: truncated toward zero, keeping the low bits of
// the 32-bit intermediate (64-bit for uint32 and int64) while it fits; beyond it the value
// saturates to the destination's range, and NaN stores 0. Written as selects over values that
// are always computed, so that loops over it vectorise; the conversion only ever sees values
// that fit.
template <typename TOut, typename F>
inline TOut StoreFloating(F x) {
  using L = std::numeric_limits<TOut>;
  // The selects are made at the intermediate's width: selects between 8- or 16-bit values
  // that hang on floating comparisons keep the loop from vectorising.
  using W = std::conditional_t<std::is_same_v<TOut, long>, int64_t,
                               std::conditional_t<std::is_same_v<TOut, unsigned int>, uint32_t,
                                                  int32_t>>;
  const bool nan = x != x;
  const bool positive = x > F(0);
  const W outside = nan ? W(0) : (positive ? W(L::max()) : W(L::lowest()));
  if constexpr (std::is_same_v<TOut, long>) {
    const bool fits = TruncationFitsInt64(x);
    const W t = static_cast<W>(fits ? x : F(0));
    return fits ? t : outside;
  } else if constexpr (std::is_same_v<TOut, unsigned int>) {
    // Truncations from -2^31 to 2^32 - 1 keep their low 32 bits (-1.5 stores 2^32 - 1). The
    // upper half is taken relative to 2^31, which is exact, so one 32-bit conversion serves.
    const bool fits = std::is_same_v<F, float> ? (x >= F(-0x1p31)) & (x < F(0x1p32))
                                               : (x > F(-2147483649.0)) & (x < F(0x1p32));
    const bool high = x >= F(0x1p31);
    const F y = high ? x - F(0x1p31) : x;
    const W t = static_cast<W>(static_cast<int32_t>(fits ? y : F(0)));
    return fits ? t + (high ? 0x80000000u : 0u) : outside;
  } else {
    const bool fits = TruncationFitsInt32(x);
    const W t = static_cast<W>(fits ? x : F(0));
    return static_cast<TOut>(fits ? t : outside);
  }
}

template <typename TOut, typename K>
inline TOut Store(K v) {
  if constexpr (kFloating<TOut>)
    return static_cast<TOut>(v);
  else if constexpr (kFloating<K>)
    return StoreFloating<TOut>(v);
  else
    return static_cast<TOut>(v);  // integers keep their low bits
}

// One pixel of a form from source position j, in the form's clamp type.
template <typename TOut, typename TIn, EForm Form, bool kOffset>
inline TClamp<TOut, TIn, Form> Value(const TIn* src, const float* gain, const short* offset,
                                     size_t j) {
  using K = TClamp<TOut, TIn, Form>;
  if constexpr (Form == EForm::Gain) {
    if constexpr (kOffset)
      return static_cast<K>(ProductPlusOffset(src[j], gain[j], offset[j]));
    else
      return static_cast<K>(Product(src[j], gain[j]));
  } else if constexpr (Form == EForm::Offset) {
    return static_cast<K>(SumWithOffset<TOut>(src[j], offset[j]));
  } else {
    return static_cast<K>(src[j]);
  }
}

template <typename TOut, typename TIn, EForm Form>
inline TOut Finish(TClamp<TOut, TIn, Form> v, const TBounds<TClamp<TOut, TIn, Form>>& bounds) {
  return Store<TOut>(Clamp(v, bounds));
}

// The fast path of a floating clamp type, for bounds that are ordered (min <= max), not NaN
// and, for an integer destination, inside the store's intermediate. Then the clamp is a
// minimum and a maximum (each lets a NaN pass, as the general clamp does), and a clamped value
// is NaN or fits the intermediate, so the store needs no saturation.
template <typename TOut, typename K>
bool FastPathApplies(const TBounds<K>& b) {
  if (!(b.lo <= b.hi)) return false;  // inverted or NaN
  if constexpr (kFloating<TOut>) {
    return true;
  } else if constexpr (std::is_same_v<TOut, long>) {
    return TruncationFitsInt64(b.lo) && TruncationFitsInt64(b.hi);
  } else if constexpr (std::is_same_v<TOut, unsigned int>) {
    return b.lo >= K(-0x1p31) && b.hi < K(0x1p32);
  } else {
    return TruncationFitsInt32(b.lo) && TruncationFitsInt32(b.hi);
  }
}

template <typename TOut, typename K>
inline TOut FinishFast(K v, const TBounds<K>& b) {
  v = b.hi < v ? b.hi : v;
  v = v < b.lo ? b.lo : v;
  if constexpr (kFloating<TOut>) {
    return static_cast<TOut>(v);
  } else {
    const K x = v == v ? v : K(0);  // NaN stores 0
    if constexpr (std::is_same_v<TOut, long>) {
      return static_cast<long>(x);
    } else if constexpr (std::is_same_v<TOut, unsigned int>) {
      const bool high = x >= K(0x1p31);
      const K y = x - (high ? K(0x1p31) : K(0));  // exact
      return static_cast<uint32_t>(static_cast<int32_t>(y)) + (high ? 0x80000000u : 0u);
    } else {
      return static_cast<TOut>(static_cast<int32_t>(x));
    }
  }
}

// Pixels [begin, end) of the plain form with the arrays that the flags say are given, clamped
// to the bounds (open bounds when the clamp is off; kFast when FastPathApplies), pixel i stored
// at out[i - begin]. A map entry of n or more is replaced by the pixel's own position and
// counted.
template <typename TOut, typename TIn, bool kGain, bool kOffset, bool kMap, bool kFast = false>
unsigned int CorrectRange(TOut* out, const TIn* src, size_t begin, size_t end, unsigned int n,
                          const float* gain, const short* offset, const unsigned int* map,
                          const TBounds<TClamp<TOut, TIn, FormOf(kGain, kOffset)>>& bounds) {
  constexpr EForm kForm = FormOf(kGain, kOffset);
  // A local copy: stores into 8-bit destinations could alias the caller's bounds and force a
  // reload per pixel.
  const TBounds<TClamp<TOut, TIn, kForm>> b = bounds;
  unsigned int outside = 0;
  for (size_t i = begin; i < end; ++i) {
    size_t j = i;
    if constexpr (kMap) {
      const unsigned int entry = map[i];
      const bool inside = entry < n;
      j = inside ? entry : i;
      outside += inside ? 0u : 1u;
    }
    const auto v = Value<TOut, TIn, kForm, kOffset>(src, gain, offset, j);
    if constexpr (kFast)
      out[i - begin] = FinishFast<TOut>(v, b);
    else
      out[i - begin] = Finish<TOut, TIn, kForm>(v, b);
  }
  return outside;
}

// Pixels per block of the map form's test for entries that name their own pixel.
inline constexpr size_t kMapBlock = 16;

// True when the kMapBlock map entries from pixel i all name their own pixel. Frames hold
// fewer than 2^31 pixels, so every position fits an entry. Written with the SSE2 operations
// where there are any: the compiler unrolls the plain loop into scalar code, which then costs
// as much as the correction itself.
inline bool NamesItself(const unsigned int* map, size_t i) {
#if defined(__AVX2__)
  static_assert(kMapBlock == 16);
  const __m256i low = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(i)),
                                       _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i high = _mm256_add_epi32(low, _mm256_set1_epi32(8));
  const __m256i differs = _mm256_or_si256(
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + i)), low),
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + i + 8)), high));
  return _mm256_testz_si256(differs, differs) != 0;
#elif defined(__SSE2__)
  __m128i position = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(i)), _mm_setr_epi32(0, 1, 2, 3));
  const __m128i four = _mm_set1_epi32(4);
  __m128i differs = _mm_setzero_si128();
  for (size_t k = 0; k < kMapBlock; k += 4) {
    const __m128i entries = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + i + k));
    differs = _mm_or_si128(differs, _mm_xor_si128(entries, position));
    position = _mm_add_epi32(position, four);
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi32(differs, _mm_setzero_si128())) == 0xFFFF;
#else
  unsigned int differs = 0;
  for (size_t k = 0; k < kMapBlock; ++k) differs |= map[i + k] ^ static_cast<unsigned int>(i + k);
  return differs == 0;
#endif
}

// The map form of CorrectRange for an output apart from the source. A bad-pixel map names
// the pixel itself almost everywhere, and the gathering loop cannot be vectorised: each run of
// blocks whose entries all name their own pixels goes through the contiguous loop, which gives
// those pixels the same values (and counts nothing, as each entry is inside the frame); any
// other block, and the part block at the end, through the gathering loop.
template <typename TOut, typename TIn, bool kGain, bool kOffset, bool kFast>
unsigned int CorrectMappedRange(TOut* out, const TIn* src, size_t begin, size_t end,
                                unsigned int n, const float* gain, const short* offset,
                                const unsigned int* map,
                                const TBounds<TClamp<TOut, TIn, FormOf(kGain, kOffset)>>& bounds) {
  unsigned int outside = 0;
  size_t i = begin;
  while (i < end) {
    size_t run = i;
    while (run + kMapBlock <= end && NamesItself(map, run)) run += kMapBlock;
    if (run > i) {
      CorrectRange<TOut, TIn, kGain, kOffset, false, kFast>(out + (i - begin), src, i, run, n,
                                                            gain, offset, nullptr, bounds);
      i = run;
      continue;
    }
    const size_t stop = end - i < kMapBlock ? end : i + kMapBlock;
    outside += CorrectRange<TOut, TIn, kGain, kOffset, true, kFast>(out + (i - begin), src, i,
                                                                    stop, n, gain, offset, map,
                                                                    bounds);
    i = stop;
  }
  return outside;
}

// The bounds of the three forms, since one per-preset call mixes them pixel by pixel.
template <typename TOut, typename TIn>
struct TPresetBounds {
  TBounds<TClamp<TOut, TIn, EForm::Gain>> gain;
  TBounds<TClamp<TOut, TIn, EForm::Offset>> offset;
  TBounds<TClamp<TOut, TIn, EForm::Plain>> plain;
};

template <typename TOut, typename TIn>
TPresetBounds<TOut, TIn> MakePresetBounds(bool clamp, double minValue, double maxValue) {
  return {ClampBounds<TClamp<TOut, TIn, EForm::Gain>>(clamp, minValue, maxValue),
          ClampBounds<TClamp<TOut, TIn, EForm::Offset>>(clamp, minValue, maxValue),
          ClampBounds<TClamp<TOut, TIn, EForm::Plain>>(clamp, minValue, maxValue)};
}

// The tables of the preset arrays that one per-preset call reads.
struct SPresetTables {
  const unsigned char* presetMap;
  const float* const* gains;
  const short* const* offsets;
  const unsigned int* const* maps;
  unsigned int presetCount;
};

// Pixels [begin, end) of the per-preset form: each pixel takes the form that its preset's
// entries give. A preset number beyond the tables reads no table (the pixel is its own plain
// value) and is counted, as is a map entry of n or more.
template <typename TOut, typename TIn>
unsigned int CorrectPresetRange(TOut* dst, const TIn* src, size_t begin, size_t end,
                                unsigned int n, const SPresetTables& t,
                                const TPresetBounds<TOut, TIn>& bounds) {
  unsigned int outside = 0;
  for (size_t i = begin; i < end; ++i) {
    const unsigned int p = t.presetMap[i];
    const float* g = nullptr;
    const short* o = nullptr;
    const unsigned int* m = nullptr;
    if (p < t.presetCount) {
      g = t.gains[p];
      o = t.offsets[p];
      m = t.maps[p];
    } else {
      ++outside;
    }
    size_t j = i;
    if (m) {
      const unsigned int entry = m[i];
      if (entry < n)
        j = entry;
      else
        ++outside;
    }
    if (g) {
      dst[i] = o ? Finish<TOut, TIn, EForm::Gain>(
                       Value<TOut, TIn, EForm::Gain, true>(src, g, o, j), bounds.gain)
                 : Finish<TOut, TIn, EForm::Gain>(
                       Value<TOut, TIn, EForm::Gain, false>(src, g, o, j), bounds.gain);
    } else if (o) {
      dst[i] = Finish<TOut, TIn, EForm::Offset>(
          Value<TOut, TIn, EForm::Offset, true>(src, g, o, j), bounds.offset);
    } else {
      dst[i] = Finish<TOut, TIn, EForm::Plain>(
          Value<TOut, TIn, EForm::Plain, false>(src, g, o, j), bounds.plain);
    }
  }
  return outside;
}

// Calls run(std::true_type) when the floating clamp type's cheaper loop applies to the
// bounds (floating destinations without a clamp qualify, their open bounds being ordered),
// else run(std::false_type).
template <typename TOut, typename K, typename Run>
unsigned int WithFastPath(const TBounds<K>& bounds, const Run& run) {
  if constexpr (kFloating<K>) {
    if (FastPathApplies<TOut>(bounds)) return run(std::true_type{});
  }
  return run(std::false_type{});
}

// Pixels [begin, end) of an n-pixel frame into out[0, end - begin), for an output apart
// from the source, with the arrays that the flags say are given.
template <typename TOut, typename TIn, bool kGain, bool kOffset, bool kMap>
unsigned int RunPixels(TOut* out, const TIn* src, size_t begin, size_t end, unsigned int n,
                       const float* gain, const short* offset, const unsigned int* map,
                       bool clamp, double minValue, double maxValue) {
  using K = TClamp<TOut, TIn, FormOf(kGain, kOffset)>;
  const TBounds<K> bounds = ClampBounds<K>(clamp, minValue, maxValue);
  return WithFastPath<TOut>(bounds, [&](auto fast) {
    constexpr bool kFast = decltype(fast)::value;
    if constexpr (kMap)
      return CorrectMappedRange<TOut, TIn, kGain, kOffset, kFast>(out, src, begin, end, n, gain,
                                                                  offset, map, bounds);
    else
      return CorrectRange<TOut, TIn, kGain, kOffset, false, kFast>(out, src, begin, end, n, gain,
                                                                   offset, map, bounds);
  });
}

template <typename TOut, typename TIn>
using TPixelsRun = unsigned int (*)(TOut*, const TIn*, size_t, size_t, unsigned int,
                                    const float*, const short*, const unsigned int*, bool,
                                    double, double);

// One loop per combination of gain, offset and map, indexed by those three bits, so that no
// pixel loop tests an option; the clamp flag only chooses the bounds.
template <typename TOut, typename TIn, size_t... I>
TPixelsRun<TOut, TIn> PixelsRunOf(size_t variant, std::index_sequence<I...>) {
  static constexpr TPixelsRun<TOut, TIn> kRuns[] = {
      &RunPixels<TOut, TIn, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>...};
  return kRuns[variant];
}

// Pixels [begin, end) of an n-pixel frame into out[0, end - begin), out apart from src: the
// loop of the arrays given. The count of map entries in the range that name no pixel.
template <typename TOut, typename TIn>
unsigned int CorrectApart(TOut* out, const TIn* src, size_t begin, size_t end, unsigned int n,
                          const float* gain, const short* offset, const unsigned int* map,
                          bool clamp, double minValue, double maxValue) {
  const size_t variant = (gain ? 4u : 0u) | (offset ? 2u : 0u) | (map ? 1u : 0u);
  return PixelsRunOf<TOut, TIn>(variant, std::make_index_sequence<8>{})(
      out, src, begin, end, n, gain, offset, map, clamp, minValue, maxValue);
}

}  // namespace ZVK_NUC_ISA
}  // namespace zvk::reduce::nuc
