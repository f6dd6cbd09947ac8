#pragma once
// Arithmetic of the temperature families: the formula of a pair of scales, the passage of a
// converted value through the source element type and its store into the destination type,
// and the loops over a range of elements. No validation, allocation or threading here.
//
// The arithmetic is compiled twice, for the baseline instruction set and, in units of their
// own, for AVX2; ZVK_TEMPERATURE_ISA names the namespace of each build, so that no inline
// function compiled for AVX2 can stand in for a baseline one at link time. That is also why
// it has its own range tests instead of those of common/ElementConvert.h.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "zvk/reduce/TempType.h"

namespace zvk::reduce::temperature {

template <typename T>
inline constexpr bool kFloating = std::is_floating_point_v<T>;

// The twelve formulas take four shapes; a shape's unused step is an addition of -0.0 or a
// multiplication by 1, which leave every double (signed zeros and NaN included) as it is, so
// the shapes give each formula's value exactly, operation by operation.
enum class EShape { Copy, MulAdd, AddMul, AddDiv, DivAdd, None };

struct SFormula {
  EShape shape = EShape::None;
  double a = 0;  // first operand: the addend of AddMul/AddDiv, the factor or divisor otherwise
  double b = 0;  // second operand
};

inline constexpr double kNegZero = -0.0;

// The formula of (from, to): equal codes copy, a code outside 0..3 names no scale.
constexpr SFormula FormulaOf(ETempType from, ETempType to) {
  if (from == to) return {EShape::Copy};
  if (static_cast<uint32_t>(from) > 3 || static_cast<uint32_t>(to) > 3) return {};
  switch (from * 4 + to) {
    case Celsius * 4 + Fahrenheit: return {EShape::MulAdd, 1.8, 32.0};
    case Celsius * 4 + Kelvin: return {EShape::MulAdd, 1.0, 273.15};
    case Celsius * 4 + Rankine: return {EShape::AddMul, 273.15, 1.8};
    case Fahrenheit * 4 + Celsius: return {EShape::AddDiv, -32.0, 1.8};
    case Fahrenheit * 4 + Kelvin: return {EShape::AddDiv, 459.67, 1.8};
    case Fahrenheit * 4 + Rankine: return {EShape::MulAdd, 1.0, 459.67};
    case Kelvin * 4 + Celsius: return {EShape::MulAdd, 1.0, -273.15};
    case Kelvin * 4 + Fahrenheit: return {EShape::MulAdd, 1.8, -459.67};
    case Kelvin * 4 + Rankine: return {EShape::MulAdd, 1.8, kNegZero};
    case Rankine * 4 + Celsius: return {EShape::DivAdd, 1.8, -273.15};
    case Rankine * 4 + Fahrenheit: return {EShape::MulAdd, 1.0, -459.67};
    case Rankine * 4 + Kelvin: return {EShape::DivAdd, 1.8, kNegZero};
    default: return {};
  }
}

}  // namespace zvk::reduce::temperature

#ifndef ZVK_TEMPERATURE_ISA
#define ZVK_TEMPERATURE_ISA baseline
#endif

namespace zvk::reduce::temperature {
inline namespace ZVK_TEMPERATURE_ISA {

// True when x truncated toward zero fits a signed 32-bit integer (false for NaN); '&'
// rather than '&&' keeps loops over it branch-free.
template <typename F>
inline bool FitsInt32(F x) {
  if constexpr (std::is_same_v<F, float>)
    return (x >= -2147483648.0f) & (x < 2147483648.0f);
  else
    return (x > -2147483649.0) & (x < 2147483648.0);
}

// True when x truncated toward zero fits a signed 64-bit integer (false for NaN).
template <typename F>
inline bool FitsInt64(F x) {
  return (x >= static_cast<F>(-0x1p63)) & (x < static_cast<F>(0x1p63));
}

template <EShape Shape>
inline double Evaluate(double x, double a, double b) {
  if constexpr (Shape == EShape::MulAdd) return x * a + b;
  else if constexpr (Shape == EShape::AddMul) return (x + a) * b;
  else if constexpr (Shape == EShape::AddDiv) return (x + a) / b;
  else return x / a + b;
}

// ---- Stores into the destination type -------------------------------------------------

// A floating value into an integer type: truncated toward zero, keeping the low bits of the
// truncation while it lies in the intermediate integer of the conversion (32-bit signed for
// the types up to int32, 64-bit signed for uint32 and int64, 64-bit unsigned for uint64);
// beyond it the value saturates to the type's range, and NaN stores 0. Written as selects
// over values that are always computed, so that loops over it vectorise; the conversions
// only ever see values that fit.
template <typename D, typename F>
inline D StoreFloating(F x) {
  using L = std::numeric_limits<D>;
  using W = std::conditional_t<(sizeof(D) == 8 || std::is_same_v<D, unsigned int>), uint64_t,
                               int32_t>;
  const bool nan = x != x;
  const bool positive = x > F(0);
  const W outside = nan ? W(0) : (positive ? W(L::max()) : W(L::lowest()));
  if constexpr (std::is_same_v<D, unsigned long>) {
    const bool fits = (x > F(-1)) & (x < F(0x1p64));
    return fits ? static_cast<D>(fits ? x : F(0)) : D(outside);
  } else if constexpr (sizeof(D) == 8 || std::is_same_v<D, unsigned int>) {
    const bool fits = FitsInt64(x);
    const auto t = static_cast<uint64_t>(static_cast<int64_t>(fits ? x : F(0)));
    return static_cast<D>(fits ? t : outside);
  } else {
    const bool fits = FitsInt32(x);
    const W t = static_cast<W>(fits ? x : F(0));
    return static_cast<D>(fits ? t : outside);
  }
}

// An integer (held in the wide type I) saturated to the range of the integer type D.
template <typename D, typename I>
inline D SaturateInteger(I v) {
  using L = std::numeric_limits<D>;
  if constexpr (std::is_signed_v<I> && !std::is_signed_v<D>) {
    if constexpr (sizeof(I) > sizeof(D))
      return v < I(0) ? D(0) : (v > I(L::max()) ? L::max() : D(v));
    else
      return v < I(0) ? D(0) : D(v);
  } else if constexpr (sizeof(I) > sizeof(D)) {
    return v < I(L::lowest()) ? L::lowest() : (v > I(L::max()) ? L::max() : D(v));
  } else {
    return D(v);
  }
}

// A source value copied into the destination type: integers keep their low bits, values
// into floating types round to nearest, floating values into integers as StoreFloating.
template <typename D, typename S>
inline D CopyElement(S s) {
  if constexpr (kFloating<S> && !kFloating<D>)
    return StoreFloating<D>(s);
  else
    return static_cast<D>(s);
}

// A whole double (not NaN) into D: rounded into a floating type; into an integer type
// exactly where it fits and saturated to the type's range elsewhere.
template <typename D>
inline D SaturateWhole(double t) {
  if constexpr (kFloating<D>) {
    return static_cast<D>(t);
  } else {
    using L = std::numeric_limits<D>;
    const double limit = std::ldexp(1.0, L::digits);  // one past the highest value
    if (t >= limit) return L::max();
    if (t < static_cast<double>(L::lowest())) return L::lowest();
    return t < 0 ? static_cast<D>(static_cast<int64_t>(t)) : static_cast<D>(static_cast<uint64_t>(t));
  }
}

// y (whole numbers of the intermediate I's range) truncated toward zero into a floating
// type, as the integer it truncates to would convert: an integer 0 is +0. Where the
// processor has a rounding instruction, compilers fold a float-integer-float round trip into
// it and would then keep the sign of a result in (-1, 0); so that build truncates directly
// and adds +0, which turns -0 into +0 and changes no other value.
template <typename D, typename I>
inline D TruncatedAsFloating(double y) {
#if defined(__SSE4_1__)
  return static_cast<D>(std::trunc(y) + 0.0);
#else
  return static_cast<D>(static_cast<I>(y));
#endif
}

// The result y of the formula for a source element of type S, stored into D. A floating
// source takes y rounded to its own type first. An integer source takes y truncated toward
// zero; while the truncation lies in S's range it reaches D as an S value would, otherwise it
// goes into D directly, saturated where it does not fit (it is never narrowed into S).
template <typename D, typename S>
inline D StoreResult(double y) {
  if constexpr (kFloating<S>) {
    return CopyElement<D>(static_cast<S>(y));
  } else if constexpr (sizeof(S) <= 2 || sizeof(S) == 4) {
    // |y| stays below 2^31 for 8- and 16-bit sources and below 2^63 for 32-bit ones.
    using I = std::conditional_t<(sizeof(S) <= 2), int32_t, int64_t>;
    if constexpr (kFloating<D>) {
      return TruncatedAsFloating<D, I>(y);
    } else {
      const I t = static_cast<I>(y);
      using L = std::numeric_limits<S>;
      const bool inside = (t >= I(L::lowest())) & (t <= I(L::max()));
      return inside ? static_cast<D>(static_cast<S>(t)) : SaturateInteger<D>(t);
    }
  } else {
    // 64-bit sources: y can lie beyond the source type, even beyond every 64-bit type.
    const bool inside = std::is_signed_v<S> ? FitsInt64(y)
                                            : (y > -1.0) & (y < 0x1p64);
    if (!inside) return SaturateWhole<D>(std::trunc(y));
    if constexpr (kFloating<D>)
      return TruncatedAsFloating<D, std::conditional_t<std::is_signed_v<S>, int64_t, uint64_t>>(y);
    else if constexpr (std::is_signed_v<S>)
      return static_cast<D>(static_cast<int64_t>(y));
    else
      return static_cast<D>(static_cast<uint64_t>(y));
  }
}

// ---- Loops ------------------------------------------------------------------------------

// Elements [begin, end) of a contiguous conversion, ascending.
template <EShape Shape, typename D, typename S>
void ConvertRange(D* dst, const S* src, size_t begin, size_t end, double a, double b) {
  for (size_t i = begin; i < end; ++i) {
    if constexpr (Shape == EShape::Copy)
      dst[i] = CopyElement<D>(src[i]);
    else
      dst[i] = StoreResult<D, S>(Evaluate<Shape>(static_cast<double>(src[i]), a, b));
  }
}

// One element at a time through the bytes, for arrays of different types that share memory:
// each source element is read before its destination element is written, and the accesses go
// through bytes so that the compiler keeps their order. Descending order fills a destination
// wider than its source, at the same address, overwriting only elements already read.
template <EShape Shape, typename D, typename S>
void ConvertOverlapping(unsigned char* dst, const unsigned char* src, size_t n, bool descending,
                        double a, double b) {
  for (size_t k = 0; k < n; ++k) {
    const size_t i = descending ? n - 1 - k : k;
    S s;
    std::memcpy(&s, src + i * sizeof(S), sizeof(S));
    D d;
    if constexpr (Shape == EShape::Copy)
      d = CopyElement<D>(s);
    else
      d = StoreResult<D, S>(Evaluate<Shape>(static_cast<double>(s), a, b));
    std::memcpy(dst + i * sizeof(D), &d, sizeof(D));
  }
}

// Elements [begin, end) of an indexed conversion: position i takes source element idx[i].
template <EShape Shape, typename D, typename S>
void ConvertIndexedRange(D* dst, const S* src, const unsigned int* idx, size_t begin,
                         size_t end, double a, double b) {
  for (size_t i = begin; i < end; ++i) {
    const S s = src[idx[i]];
    if constexpr (Shape == EShape::Copy)
      dst[i] = CopyElement<D>(s);
    else
      dst[i] = StoreResult<D, S>(Evaluate<Shape>(static_cast<double>(s), a, b));
  }
}

}  // namespace ZVK_TEMPERATURE_ISA
}  // namespace zvk::reduce::temperature
