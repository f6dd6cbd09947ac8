#pragma once
// The arithmetic of array conversion: one template over (destination, source) element
// types. No validation happens here; the dispatcher in ConvertArray.cpp has done it.
//
// Each member runs the bulk of the elements in fixed blocks whose inner loops have a
// constant trip count, so the compiler turns them into SIMD code even under the cheap
// vectoriser cost model of -O2, and the remainder one element at a time. Truncation to
// 32 bits goes through the SSE2 conversions where there are any: their result for values
// out of range is defined, which a plain C++ cast's is not.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ConvertArrayAvx2.h"
#include "ConvertArrayMembers.h"
#include "zvk/TypedData.h"

namespace zvk::convert {

// Elements per block: two 16-byte registers of the narrowest types, more of wider ones.
inline constexpr size_t kBlock = 32;

template <typename T>
inline T Load(const unsigned char* p) noexcept {
  // memcpy keeps views into packed file buffers well-defined; it compiles to plain loads.
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <typename T>
inline void Store(unsigned char* p, T v) noexcept {
  std::memcpy(p, &v, sizeof(T));
}

template <typename D, typename S>
inline constexpr bool kTruncates = std::is_floating_point_v<S> && std::is_integral_v<D>;

// Destinations up to 32 bits, other than UInt32, keep the low bits of a 32-bit truncation;
// UInt32 and Int64 those of a 64-bit one. Both give the same bits wherever the narrower
// truncation is defined, which is what lets the fast path use the narrower one.
template <typename D>
using TTruncation =
    std::conditional_t<sizeof(D) < 4 || std::is_same_v<D, int32_t>, int32_t, int64_t>;

// True when `v` truncated toward zero fits I, so the plain cast is defined (false for NaN).
template <typename I, typename S>
inline bool TruncationFits(S v) noexcept {
  // Bitwise & rather than && keeps both comparisons branch-free, so the loop vectorises.
  if constexpr (sizeof(I) == 8) {
    return (v >= static_cast<S>(-0x1p63)) & (v < static_cast<S>(0x1p63));
  } else if constexpr (std::is_same_v<S, float>) {
    return (v >= -0x1p31f) & (v < 0x1p31f);
  } else {
    return (v > -2147483649.0) & (v < 0x1p31);
  }
}

// One element, exactly as the whole family defines it.
template <typename D, typename S>
inline D ConvertElement(S v) noexcept {
  if constexpr (kTruncates<D, S>) {
    // The typed-buffer writers' rule, so every typed store agrees on every input.
    return DoubleToInteger<D>(static_cast<double>(v));
  } else {
    // Integer narrowing is modular, widening extends, int to float rounds to nearest, and
    // double to float rounds to nearest with infinities past the range (IEC 559).
    return static_cast<D>(v);
  }
}

#if defined(__SSE2__)
// Truncates one block of floating-point elements to int32 with the SSE2 instructions,
// whose result for a value without an int32 truncation (NaN, infinities, out of range) is
// the defined pattern 0x80000000 instead of the undefined behaviour of a C++ cast. False
// when any lane holds that pattern, so the caller redoes the block by the exact rule; the
// rare element that truly is -2^31 just takes that slower way.
template <typename S>
inline bool TruncateBlockToInt32(const unsigned char* s, int32_t* out) noexcept {
  const __m128i indefinite = _mm_set1_epi32(INT32_MIN);
  __m128i seen = _mm_setzero_si128();
  if constexpr (std::is_same_v<S, float>) {
    for (size_t j = 0; j < kBlock; j += 4) {
      const __m128i r = _mm_cvttps_epi32(_mm_loadu_ps(reinterpret_cast<const float*>(s + j * 4)));
      seen = _mm_or_si128(seen, _mm_cmpeq_epi32(r, indefinite));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), r);
    }
  } else {
    for (size_t j = 0; j < kBlock; j += 2) {
      // Two doubles give two int32 lanes; the upper two lanes are 0.
      const __m128i r = _mm_cvttpd_epi32(_mm_loadu_pd(reinterpret_cast<const double*>(s + j * 8)));
      seen = _mm_or_si128(seen, _mm_cmpeq_epi32(r, indefinite));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), r);
    }
  }
  return _mm_movemask_epi8(seen) == 0;
}
#endif

// Blocks run only on arrays that do not overlap; saying so lets the compiler vectorise
// without a run-time alias test, which the -O2 cost model would not pay for.
template <typename D, typename S>
inline void ConvertBlock(unsigned char* __restrict d, const unsigned char* __restrict s) noexcept {
  if constexpr (kTruncates<D, S>) {
    using I = TTruncation<D>;
#if defined(__SSE2__)
    if constexpr (sizeof(I) == 4) {
      int32_t truncated[kBlock];
      if (TruncateBlockToInt32<S>(s, truncated)) {
        for (size_t j = 0; j < kBlock; ++j) Store(d + j * sizeof(D), static_cast<D>(truncated[j]));
      } else {
        for (size_t j = 0; j < kBlock; ++j)
          Store(d + j * sizeof(D), ConvertElement<D>(Load<S>(s + j * sizeof(S))));
      }
      return;
    }
#endif
    // Out-of-range lanes convert a harmless 0 first, which keeps the loop branch-free and
    // defined; the rare block that had one is then redone element by element.
    unsigned outside = 0;
    for (size_t j = 0; j < kBlock; ++j) {
      const S v = Load<S>(s + j * sizeof(S));
      const bool fits = TruncationFits<I>(v);
      outside |= !fits;
      Store(d + j * sizeof(D), static_cast<D>(static_cast<I>(fits ? v : S(0))));
    }
    if (outside != 0) {
      for (size_t j = 0; j < kBlock; ++j)
        Store(d + j * sizeof(D), ConvertElement<D>(Load<S>(s + j * sizeof(S))));
    }
  } else {
    for (size_t j = 0; j < kBlock; ++j)
      Store(d + j * sizeof(D), static_cast<D>(Load<S>(s + j * sizeof(S))));
  }
}

// Kept out of line: the no-alias promise of `__restrict` survives only as far as the
// function that states it, and inlined into the caller it would be lost.
template <typename D, typename S>
[[gnu::noinline]] void ConvertBlocks(unsigned char* __restrict d, const unsigned char* __restrict s,
                                     size_t bulk) noexcept {
  for (size_t i = 0; i < bulk; i += kBlock) ConvertBlock<D, S>(d + i * sizeof(D), s + i * sizeof(S));
}

// In increasing order with every load before the store of the same element, which is the
// element-wise result also when the destination is the source itself.
template <typename D, typename S>
inline void ConvertOneByOne(unsigned char* d, const unsigned char* s, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i)
    Store(d + i * sizeof(D), ConvertElement<D>(Load<S>(s + i * sizeof(S))));
}

template <typename D, typename S>
void ConvertRun(void* dst, const void* src, size_t count) noexcept {
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  if (Overlaps(d, count * sizeof(D), s, count * sizeof(S))) {
    ConvertOneByOne<D, S>(d, s, count);
    return;
  }
  if constexpr (std::is_same_v<D, S>) {
    std::memcpy(d, s, count * sizeof(S));
  } else {
    size_t done = 0;
    if constexpr (std::is_same_v<S, float> && std::is_integral_v<D> && sizeof(D) == 2) {
      if (Avx2LoopsEnabled()) {
        // The AVX2 loop stops before each group that needs the exact rule; the group takes
        // it, and the loop resumes after it.
        while (count - done >= 16) {
          done += avx2::TruncateFloatsTo16(d + done * sizeof(D), s + done * sizeof(S), count - done);
          if (count - done < 16) break;
          ConvertOneByOne<D, S>(d + done * sizeof(D), s + done * sizeof(S), 16);
          done += 16;
        }
      }
    } else if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, float>) {
      if (Avx2LoopsEnabled()) done = avx2::WidenUInt16ToFloats(d, s, count);
    }
    d += done * sizeof(D);
    s += done * sizeof(S);
    count -= done;
    const size_t bulk = count - count % kBlock;
    ConvertBlocks<D, S>(d, s, bulk);
    ConvertOneByOne<D, S>(d + bulk * sizeof(D), s + bulk * sizeof(S), count - bulk);
  }
}

}  // namespace zvk::convert
