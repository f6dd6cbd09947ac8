/*
 * Carries a temperature conversion from a public member down to an element loop. Each member first
 * gets a shape and two operands from FormulaOf; a switch then turns the run-time shape into a
 * template argument, so no element tests it. Array calls go through Contiguous to RunContiguous,
 * which picks the byte-wise, AVX2 or baseline loop. Indexed calls check every index first and then
 * use the baseline loop. The macros at the end instantiate the members for the including unit's
 * source type.
 */
#pragma once
// Definitions of the temperature members, included only by the generated per-source units:
// the one-time choice of the formula's loop, the handling of shared memory, the index check,
// and the spread of one call over the task scheduler.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/Parallel.h"
#include "temperature/ConvertTemperatureAvx2.h"
#include "temperature/ConvertTemperature_impl.h"
#include "zvk/reduce/ConvertTemperature.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce::temperature {

template <EShape Shape, typename D, typename S>
void RunContiguous(D* dst, const S* src, size_t n, double a, double b) {
  const void* d = dst;
  const void* s = src;
  // Different types at one address do not count as in place, even at equal size: float over int
  // takes the byte-wise path below.
  const bool inPlace = d == s && std::is_same_v<D, S>;
  if (!inPlace && Overlaps(d, n * sizeof(D), s, n * sizeof(S))) {
    // With float to double at one address, ascending order would write element 0 over bytes 0 to 7
    // and destroy source element 1 at bytes 4 to 7 before it is read. Descending order reads each
    // source element first.
    const bool descending = d > s || (d == s && sizeof(D) > sizeof(S));
    ConvertOverlapping<Shape, D, S>(reinterpret_cast<unsigned char*>(dst),
                                    reinterpret_cast<const unsigned char*>(src), n, descending,
                                    a, b);
    return;
  }
  // Exactly in place each element reads only itself, so ranges may run side by side.
  if constexpr (!std::is_same_v<D, unsigned long> && !std::is_same_v<S, unsigned long>) {
    // The enclosing compile-time test keeps avx2::ConvertRange from being instantiated for a pair
    // with unsigned long on either side; such pairs go on to the baseline loop.
    if (Avx2LoopsEnabled()) {
      ForEachRange(n, [&](size_t begin, size_t end) {
        avx2::ConvertRange<Shape, D, S>(dst, src, begin, end, a, b);
      });
      return;
    }
  }
  ForEachRange(n, [&](size_t begin, size_t end) {
    ConvertRange<Shape, D, S>(dst, src, begin, end, a, b);
  });
}

template <typename D, typename S>
void Contiguous(D* dst, const S* src, size_t n, const SFormula& f) {
  switch (f.shape) {
    case EShape::Copy: return RunContiguous<EShape::Copy>(dst, src, n, f.a, f.b);
    case EShape::MulAdd: return RunContiguous<EShape::MulAdd>(dst, src, n, f.a, f.b);
    case EShape::AddMul: return RunContiguous<EShape::AddMul>(dst, src, n, f.a, f.b);
    case EShape::AddDiv: return RunContiguous<EShape::AddDiv>(dst, src, n, f.a, f.b);
    case EShape::DivAdd: return RunContiguous<EShape::DivAdd>(dst, src, n, f.a, f.b);
    // Both callers return on None beforehand; the case keeps the switch complete.
    case EShape::None: return;
  }
}

// Position i writes only dst[i], so repeated indexes are fine: idx {2, 2, 0} reads src[2] twice
// and fills three separate elements.
template <EShape Shape, typename D, typename S>
void RunIndexed(D* dst, const S* src, const unsigned int* idx, size_t n, double a, double b) {
  ForEachRange(n, [&](size_t begin, size_t end) {
    ConvertIndexedRange<Shape, D, S>(dst, src, idx, begin, end, a, b);
  });
}

// True when every one of the n indexes is below count; one pass, before anything is written.
inline bool IndexesInside(const unsigned int* idx, size_t n, size_t count) {
  unsigned int highest = 0;
  for (size_t i = 0; i < n; ++i) highest = idx[i] > highest ? idx[i] : highest;
  // The highest index decides for all: {4, 0, 9} against a count of 9 fails. A count of 0 fails
  // whatever the indexes are.
  return highest < count;
}

}  // namespace zvk::reduce::temperature

template <typename Src, typename Dst>
void zvk::CMath::ConvertTemperature(Dst* dst, const Src* src, unsigned int n, ETempType from,
                                    ETempType to) {
  using namespace zvk::reduce::temperature;
  const SFormula f = FormulaOf(from, to);
  // A pair without a formula leaves dst untouched here, while the indexed member copies the
  // values.
  if (n == 0 || f.shape == EShape::None) return;
  // Copying a type onto itself in place would change nothing; between different types the copy
  // still has to convert.
  if (f.shape == EShape::Copy && std::is_same_v<Src, Dst> &&
      static_cast<const void*>(dst) == static_cast<const void*>(src))
    return;
  Contiguous(dst, src, n, f);
}

template <typename T>
void zvk::CMath::ConvertTemperature(T* values, unsigned int n, ETempType from, ETempType to) {
  using namespace zvk::reduce::temperature;
  const SFormula f = FormulaOf(from, to);
  if (n == 0 || f.shape == EShape::None || f.shape == EShape::Copy) return;
  // Passing one pointer twice makes RunContiguous see an exact in-place call, which may be split
  // into ranges.
  Contiguous(values, values, n, f);
}

template <typename TIn, typename TOut>
bool zvk::reduce::ConvertTemperature(const TIn* src, TOut* dst, const unsigned int* idx,
                                     unsigned int n, ETempType from, ETempType to,
                                     size_t srcCount) {
  using namespace zvk::reduce::temperature;
  // An empty call succeeds before the pointers are looked at, so they may be null.
  if (n == 0) return true;
  // The null tests must come first, as IndexesInside reads idx. On false nothing has been written.
  if (!src || !dst || !idx || !IndexesInside(idx, n, srcCount)) return false;
  SFormula f = FormulaOf(from, to);
  if (f.shape == EShape::None) f.shape = EShape::Copy;  // no formula: the values as read
  switch (f.shape) {
    case EShape::Copy: RunIndexed<EShape::Copy>(dst, src, idx, n, f.a, f.b); break;
    case EShape::MulAdd: RunIndexed<EShape::MulAdd>(dst, src, idx, n, f.a, f.b); break;
    case EShape::AddMul: RunIndexed<EShape::AddMul>(dst, src, idx, n, f.a, f.b); break;
    case EShape::AddDiv: RunIndexed<EShape::AddDiv>(dst, src, idx, n, f.a, f.b); break;
    case EShape::DivAdd: RunIndexed<EShape::DivAdd>(dst, src, idx, n, f.a, f.b); break;
    case EShape::None: break;
  }
  return true;
}

// Typed-array members: one per destination type, uint64 (code 7) taking no part.
#define ZVK_TEMPERATURE_PAIR(TSrc, TDst)                                                      \
  template void zvk::CMath::ConvertTemperature<TSrc, TDst>(TDst*, const TSrc*, unsigned int,  \
                                                           zvk::ETempType, zvk::ETempType);
#define ZVK_TEMPERATURE_INTO_0(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_1(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_2(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_3(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_4(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_5(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_6(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_7(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_8(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
#define ZVK_TEMPERATURE_INTO_9(TSrc, TDst) ZVK_TEMPERATURE_PAIR(TSrc, TDst)
// The code is pasted into the macro name, so it must arrive as a literal digit: 3 selects
// ZVK_TEMPERATURE_INTO_3, and 7 expands to nothing. TSource is no parameter; the including unit
// must give it a meaning before expanding this.
#define ZVK_TEMPERATURE_INTO(code, name, TDst) ZVK_TEMPERATURE_INTO_##code(TSource, TDst)

// Indexed members: every destination type.
#define ZVK_TEMPERATURE_IDX_INTO(code, name, TDst)                                            \
  template bool zvk::reduce::ConvertTemperature<TSource, TDst>(                                \
      const TSource*, TDst*, const unsigned int*, unsigned int, zvk::ETempType,                \
      zvk::ETempType, size_t);

#define ZVK_TEMPERATURE_IN_PLACE(T) \
  template void zvk::CMath::ConvertTemperature<T>(T*, unsigned int, zvk::ETempType, zvk::ETempType);
