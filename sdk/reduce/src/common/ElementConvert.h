#pragma once
// Floating-to-integer steps shared by the typed-pixel families, written so that every
// input, NaN and out-of-range values included, has a defined result.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// A unit built for another instruction set defines ZVK_ELEMENT_ISA before the first include,
// so that these inline functions, compiled for it, cannot stand in for the baseline ones at
// link time.
#ifndef ZVK_ELEMENT_ISA
#define ZVK_ELEMENT_ISA baseline
#endif

namespace zvk::reduce {
inline namespace ZVK_ELEMENT_ISA {

/// True when x truncated toward zero fits a signed 32-bit integer (false for NaN).
template <typename F>
constexpr bool TruncationFitsInt32(F x) {
  // '&' rather than '&&': both tests always run, which keeps loops over them branch-free.
  if constexpr (std::is_same_v<F, float>)
    return (x >= -2147483648.0f) & (x < 2147483648.0f);
  else
    return (x > -2147483649.0) & (x < 2147483648.0);
}

/// True when x truncated toward zero fits a signed 64-bit integer (false for NaN).
template <typename F>
constexpr bool TruncationFitsInt64(F x) {
  return (x >= static_cast<F>(-0x1p63)) & (x < static_cast<F>(0x1p63));
}

/// x stored into the element type T without saturating: a floating T takes x converted (to
/// nearest); an integer T takes the low bits of x truncated toward zero into a signed 32-bit
/// intermediate (64-bit for uint32 and int64), whose most negative value stands for every x it
/// cannot hold and for NaN, as the x86 conversion gives it. uint64 takes x from 2^63 on
/// relative to 2^63, so that it is exact below 2^64 and 0 from there. Every comparison runs
/// in F before any conversion, so each input has a defined result.
template <typename T, typename F>
inline T StoreLowBits(F x) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(x);
  } else if constexpr (sizeof(T) <= 4 && !std::is_same_v<T, unsigned int>) {
    const int32_t t = TruncationFitsInt32(x) ? static_cast<int32_t>(x) : std::numeric_limits<int32_t>::lowest();
    return static_cast<T>(t);
  } else if constexpr (!std::is_same_v<T, unsigned long>) {
    const int64_t t = TruncationFitsInt64(x) ? static_cast<int64_t>(x) : std::numeric_limits<int64_t>::lowest();
    return static_cast<T>(t);
  } else {
    const bool high = x >= static_cast<F>(0x1p63);
    const F rest = high ? x - static_cast<F>(0x1p63) : x;
    const int64_t t = TruncationFitsInt64(rest) ? static_cast<int64_t>(rest) : std::numeric_limits<int64_t>::lowest();
    return static_cast<unsigned long>(t) + (high ? (1ul << 63) : 0ul);
  }
}

/// A double bound truncated toward zero into the integer type K, saturating to K's range;
/// a NaN bound becomes the value that never limits (K's lowest for a lower bound, its
/// highest for an upper one).
template <typename K>
K SaturatedIntegerBound(double b, bool lower) {
  using L = std::numeric_limits<K>;
  if (std::isnan(b)) return lower ? L::lowest() : L::max();
  const double t = std::trunc(b);
  if (t <= static_cast<double>(L::lowest())) return L::lowest();
  // For int64 the highest value rounds up to 2^63 as a double, so >= also catches 2^63.
  if (t >= static_cast<double>(L::max())) return L::max();
  return static_cast<K>(t);
}

}  // namespace ZVK_ELEMENT_ISA
}  // namespace zvk::reduce
