// The counts-to-radiance rule for one value, the radiance table builder, and the sixteen
// typed-array dispatchers: each validates the element types (and the preset numbers of the
// per-preset forms), then calls entry [source code x 2 + (destination is float)] of its
// form's table.
#include "zvk/reduce/ToRadiance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "radiance/ToRadianceRun.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace radiance {
namespace {

CAvx2Switch g_avx2;

}  // namespace

bool Avx2LoopsEnabled() { return g_avx2.enabled(); }

void EnableAvx2Loops(bool enable) { g_avx2.enable(enable); }

}  // namespace radiance

namespace {

constexpr size_t kSlots = size_t{kScalarTypeCount} * 2;

// The table slot of a pair, or false for a destination other than double or float or a
// source other than 0 to 6, 8 or 9.
bool SlotOf(STypedData dst, STypedData src, size_t& slot) {
  const auto s = static_cast<uint32_t>(src.type);
  if (dst.type != Flt64 && dst.type != Flt32) return false;
  if (s >= kScalarTypeCount || src.type == UInt64) return false;
  slot = size_t{s} * 2 + (dst.type == Flt32 ? 1 : 0);
  return true;
}

template <typename Out, typename In, typename... Args>
void Entry(void* dst, const void* src, Args... args) {
  ::ToRadiance<Out, In>(static_cast<Out*>(dst), static_cast<const In*>(src), args...);
}

// The members of the form whose arguments after the two data pointers are Args; the form is
// the member overload that takes exactly those types. uint64 sources hold null.
template <typename... Args>
struct TForm {
  using TFn = void (*)(void*, const void*, Args...);

  template <size_t I>
  static constexpr TFn At() {
    constexpr auto code = EDataType(I / 2);
    if constexpr (code == UInt64) {
      return nullptr;
    } else {
      using Out = std::conditional_t<I % 2 == 1, float, double>;
      return &Entry<Out, TElement<code>, Args...>;
    }
  }

  template <size_t... I>
  static constexpr std::array<TFn, kSlots> Make(std::index_sequence<I...>) {
    return {At<I>()...};
  }

  static constexpr std::array<TFn, kSlots> kTable = Make(std::make_index_sequence<kSlots>{});

  static bool Run(STypedData dst, STypedData src, Args... args) {
    size_t slot = 0;
    if (!SlotOf(dst, src, slot)) return false;
    kTable[slot](dst.data, src.data, args...);
    return true;
  }
};

// True when every preset number that the n pixels read (presetMap[i], or presetMap[idx[i]])
// is below presetCount, so that no per-preset table is read past its end.
bool PresetsInTables(const unsigned char* presetMap, const unsigned int* idx, unsigned int n,
                     unsigned int presetCount) {
  if (n == 0) return true;
  if (presetCount >= 256) return true;
  unsigned highest = 0;
  if (idx)
    for (size_t i = 0; i < n; ++i) highest = presetMap[idx[i]] > highest ? presetMap[idx[i]] : highest;
  else
    for (size_t i = 0; i < n; ++i) highest = presetMap[i] > highest ? presetMap[i] : highest;
  return highest < presetCount;
}

bool Supported(STypedData dst, STypedData src) {
  size_t slot = 0;
  return SlotOf(dst, src, slot);
}

using TCoeffs = const double* const*;
using TArrays = const double* const*;
using TValues = const double*;
using TMap = const unsigned char*;
using TIdx = const unsigned int*;
using TFlags = unsigned char*;

}  // namespace

double ToRadiance(double x, const double* coeffs, int order, double offset, double scale) {
  double v = 0.0;
  radiance::EvalAny(order, coeffs, scale, x, offset, v);
  return v;
}

bool CountsToRadiance(unsigned short first, unsigned short last, float* lut,
                      unsigned char* flags, bool clip, double lo, double hi, double loFill,
                      double hiFill, const double* coeffs, int order, double offset,
                      double scale) {
  using namespace radiance;
  // In 32 bits: a whole range has 65,536 entries, and first = last + 1 or more none.
  const int32_t n = int32_t{last} - int32_t{first} + 1;
  if (n <= 0) return true;
  const SCounts counts{first};
  if (!clip) {
    if (flags) std::memset(flags, 0, size_t(n));
    RunConstant(lut, counts, size_t(n), SContiguous{}, coeffs, order, offset, scale, SNoClip{});
  } else {
    RunConstant(lut, counts, size_t(n), SContiguous{}, coeffs, order, offset, scale,
                SWindow<true>{flags, lo, hi, loFill, hiFill});
  }
  return true;
}

bool ToRadiance(STypedData dst, STypedData src, unsigned int n, const double* coeffs,
                int order, const double* offsets, double scale) {
  return TForm<unsigned int, const double*, int, const double*, double>::Run(
      dst, src, n, coeffs, order, offsets, scale);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned int n, const double* coeffs,
                int order, double offset, double scale) {
  return TForm<unsigned int, const double*, int, double, double>::Run(dst, src, n, coeffs,
                                                                      order, offset, scale);
}

bool ToRadiance(STypedData dst, STypedData src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales, unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, nullptr, n, presetCount)) return false;
  return TForm<TMap, unsigned int, TCoeffs, const int*, TArrays, TValues>::Run(
      dst, src, presetMap, n, coeffs, orders, offsets, scales);
}

bool ToRadiance(STypedData dst, STypedData src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales, unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, nullptr, n, presetCount)) return false;
  return TForm<TMap, unsigned int, TCoeffs, const int*, TValues, TValues>::Run(
      dst, src, presetMap, n, coeffs, orders, offsets, scales);
}

bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, const double* offsets, double scale) {
  return TForm<TIdx, unsigned int, const double*, int, const double*, double>::Run(
      dst, src, idx, n, coeffs, order, offsets, scale);
}

bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, double offset, double scale) {
  return TForm<TIdx, unsigned int, const double*, int, double, double>::Run(
      dst, src, idx, n, coeffs, order, offset, scale);
}

bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* const* coeffs,
                const int* orders, const double* const* offsets, const double* scales,
                unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, idx, n, presetCount)) return false;
  return TForm<TIdx, TMap, unsigned int, TCoeffs, const int*, TArrays, TValues>::Run(
      dst, src, idx, presetMap, n, coeffs, orders, offsets, scales);
}

bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* const* coeffs,
                const int* orders, const double* offsets, const double* scales,
                unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, idx, n, presetCount)) return false;
  return TForm<TIdx, TMap, unsigned int, TCoeffs, const int*, TValues, TValues>::Run(
      dst, src, idx, presetMap, n, coeffs, orders, offsets, scales);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                const double* offsets, double scale) {
  return TForm<TFlags, unsigned int, double, double, double, double, const double*, int,
               const double*, double>::Run(dst, src, flags, n, lo, hi, loFill, hiFill, coeffs,
                                           order, offsets, scale);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                double offset, double scale) {
  return TForm<TFlags, unsigned int, double, double, double, double, const double*, int, double,
               double>::Run(dst, src, flags, n, lo, hi, loFill, hiFill, coeffs, order, offset,
                            scale);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales, unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, nullptr, n, presetCount)) return false;
  return TForm<TFlags, TMap, unsigned int, TValues, TValues, TValues, TValues, TCoeffs,
               const int*, TArrays, TValues>::Run(dst, src, flags, presetMap, n, lo, hi, loFill,
                                                  hiFill, coeffs, orders, offsets, scales);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales, unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, nullptr, n, presetCount)) return false;
  return TForm<TFlags, TMap, unsigned int, TValues, TValues, TValues, TValues, TCoeffs,
               const int*, TValues, TValues>::Run(dst, src, flags, presetMap, n, lo, hi, loFill,
                                                  hiFill, coeffs, orders, offsets, scales);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, const double* offsets, double scale) {
  return TForm<TFlags, TIdx, unsigned int, double, double, double, double, const double*, int,
               const double*, double>::Run(dst, src, flags, idx, n, lo, hi, loFill, hiFill,
                                           coeffs, order, offsets, scale);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, double offset, double scale) {
  return TForm<TFlags, TIdx, unsigned int, double, double, double, double, const double*, int,
               double, double>::Run(dst, src, flags, idx, n, lo, hi, loFill, hiFill, coeffs,
                                    order, offset, scale);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales, unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, idx, n, presetCount)) return false;
  return TForm<TFlags, TIdx, TMap, unsigned int, TValues, TValues, TValues, TValues, TCoeffs,
               const int*, TArrays, TValues>::Run(dst, src, flags, idx, presetMap, n, lo, hi,
                                                  loFill, hiFill, coeffs, orders, offsets,
                                                  scales);
}

bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales, unsigned int presetCount) {
  if (!Supported(dst, src) || !PresetsInTables(presetMap, idx, n, presetCount)) return false;
  return TForm<TFlags, TIdx, TMap, unsigned int, TValues, TValues, TValues, TValues, TCoeffs,
               const int*, TValues, TValues>::Run(dst, src, flags, idx, presetMap, n, lo, hi,
                                                  loFill, hiFill, coeffs, orders, offsets,
                                                  scales);
}

}  // namespace zvk::reduce
