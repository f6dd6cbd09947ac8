#pragma once
/// \file
/// Temperature scale conversion of typed arrays: in place, from one typed array into
/// another, and gathered through an index list.
///
/// Every conversion computes in double with the constants 1.8, 32, 273.15 and 459.67, in
/// this order of operations (no fused multiply-add, a division stays a division):
///   C->F x*1.8+32   C->K x+273.15        C->R (x+273.15)*1.8
///   F->C (x-32)/1.8 F->K (x+459.67)/1.8  F->R x+459.67
///   K->C x-273.15   K->F x*1.8-459.67    K->R x*1.8
///   R->C x/1.8-273.15  R->F x-459.67     R->K x/1.8
/// The result then takes the source element type's precision: the nearest float for a float
/// source, the double itself for a double source, truncation toward zero for an integer
/// source. It is stored into the destination type as follows:
/// - a truncated result of an integer source that the source type can hold reaches the
///   destination as that source value would (integers keep their low bits, floating types
///   round to nearest); one the source type cannot hold is stored without narrowing, into
///   floating types rounded, into integer types saturated to their range;
/// - floating values into integer types are truncated toward zero and keep their low bits
///   while the truncation fits the intermediate integer (32-bit signed for the types up to
///   int32, 64-bit signed for uint32 and int64, 64-bit unsigned for uint64); beyond it they
///   saturate to the destination's range, and NaN stores 0;
/// - under equal scales the source value itself is stored by the same element conversion.
/// Scale codes are compared as plain codes: equal codes (4 with 4 included) copy, and a pair
/// of different codes of which one lies outside 0..3 has no formula.

#include <array>
#include <cstddef>

#include "zvk/TypedData.h"
#include "zvk/reduce/TempType.h"

namespace zvk {

/// Numeric helpers of the reduce layer.
class CMath {
 public:
  /// Converts `n` values in place from scale `from` to scale `to`; nothing is touched when
  /// the two codes are equal or have no formula. Instantiated for float, double, int16,
  /// uint16, int32, uint32, int64 and uint64. An integer result the type cannot hold
  /// saturates to its range. Runs on the caller's thread, spreading long runs over the task
  /// scheduler.
  template <typename T>
  static void ConvertTemperature(T* values, unsigned int n, ETempType from, ETempType to);

  /// Converts `n` elements of `src` (type Src) into `dst` (type Dst) from scale `from` to
  /// scale `to`. Instantiated for the 81 pairs of the nine types int8 to int64, float and
  /// double (uint64 takes no part). Equal codes copy, converting the element type; a pair of
  /// codes without formula writes nothing. `dst` may be `src` itself: with equal codes and
  /// the same type nothing is written, otherwise the elements are converted in place in an
  /// order that reads each one before it is overwritten. Other overlaps are processed one
  /// element at a time, in increasing order when `dst` starts at or below `src`.
  template <typename Src, typename Dst>
  static void ConvertTemperature(Dst* dst, const Src* src, unsigned int n, ETempType from,
                                 ETempType to);

  /// The typed-array conversion above, with the member chosen by the two element codes.
  /// Returns false, writing nothing, for a code that is not one of the nine types (uint64,
  /// the colour codes and every larger value), for a pair of scale codes without formula,
  /// and for a null data pointer when `n` is above 0. Both arrays hold `n` elements. Runs
  /// on the caller's thread, spreading long arrays over the task scheduler; keeps no state,
  /// so calls on distinct destinations may run at the same time.
  static bool ConvertTemperature(STypedData dst, STypedData src, unsigned int n,
                                 ETempType from, ETempType to);
};

}  // namespace zvk

namespace zvk::reduce {

/// Indexed conversion: `dst[i]` receives source element `src[idx[i]]` converted from scale
/// `from` to scale `to`, for i = 0..n-1; the destination is compact. Equal codes, and
/// codes without formula, copy the listed elements with element conversion. Instantiated
/// for all 100 pairs of the ten scalar types (uint64 included).
///
/// `srcCount` is the number of elements in the source frame. Every index is checked against
/// it before anything is written: an index of `srcCount` or more makes the call return
/// false with `dst` untouched, as do null pointers when `n` is above 0. Threads as the
/// typed-array conversion.
template <typename TIn, typename TOut>
bool ConvertTemperature(const TIn* src, TOut* dst, const unsigned int* idx, unsigned int n,
                        ETempType from, ETempType to, size_t srcCount);

/// An indexed member with untyped arrays.
using TConvertTemperatureIdxFn = bool (*)(const void* src, void* dst, const unsigned int* idx,
                                          unsigned int n, ETempType from, ETempType to,
                                          size_t srcCount);

/// The indexed members, entry source code x 10 + destination code (codes 0..9). Callers
/// check that both codes are at most 9 before the look-up.
extern const std::array<TConvertTemperatureIdxFn, 100> vecConvertTemperature;

}  // namespace zvk::reduce
