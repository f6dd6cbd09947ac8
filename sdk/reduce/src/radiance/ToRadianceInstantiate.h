/*
 * Turns the argument lists of ToRadiance into one of three loop calls: RunArray or RunConstant for
 * a single calibration, PresetLoop for calibrations chosen per pixel by a preset map. The members
 * only pack their arguments into small policy structs, which say where the source index, the
 * offset and the clip window come from; arithmetic and stores happen in the loops. Counts, preset
 * numbers and per-pixel offsets are read at the source index, while results and flags are written
 * at the output index. The macro at the end instantiates the signatures for one Out and the unit's
 * TSource.
 */
#pragma once
// Definitions of the counts-to-radiance members, included only by the generated per-source
// units: each form's policies handed to the loops of ToRadianceRun.h.

#include "radiance/ToRadianceRun.h"
#include "zvk/reduce/ToRadiance.h"

// The members. n = 0 returns before anything is read.

template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned int n, const double* coeffs, int order,
                const double* offsets, double scale) {
  using namespace zvk::reduce::radiance;
  // The guard is needed because the rule is loaded before the loop tests n: order 1 reads
  // coeffs[0] and coeffs[1] even for no pixels. Being contiguous and unclipped, this call can take
  // the AVX2 loop for orders -2 to 4; higher orders stay in the baseline loop.
  if (n != 0) RunArray(dst, src, n, SContiguous{}, coeffs, order, offsets, scale, SNoClip{});
}

// One offset serves the whole call, and only orders -1 and -2 use it. They apply the scale
// differently: with count 110, offset 10, coeffs {5, 2} and scale 0.5, order -1 gives 100 * 2 *
// 0.5 + 5 = 105, and order -2 gives (200 + 5) * 0.5 = 102.5.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned int n, const double* coeffs, int order,
                double offset, double scale) {
  using namespace zvk::reduce::radiance;
  if (n != 0) RunConstant(dst, src, n, SContiguous{}, coeffs, order, offset, scale, SNoClip{});
}

// presetMap[i] picks the calibration of pixel i, so the tables must reach the highest preset
// number in the map. For orders -1 and -2, offsets[p] is an array read per pixel, and a null
// offsets[p] counts as 0.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales) {
  using namespace zvk::reduce::radiance;
  // No test of n is needed: building SPresets copies only pointers, and the tables are read inside
  // the loop, which does not run for n = 0.
  PresetLoop(dst, src, n, SContiguous{},
             SPresets<const double* const*>{presetMap, coeffs, orders, offsets, scales},
             SNoClip{});
}

// Here offsets holds one value per preset, not one per pixel as the same pointer type does in the
// single-calibration form. If pixel 7 has preset 2 and that preset has order -1, offsets[2] is
// subtracted.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales) {
  using namespace zvk::reduce::radiance;
  PresetLoop(dst, src, n, SContiguous{},
             SPresets<const double*>{presetMap, coeffs, orders, offsets, scales}, SNoClip{});
}

// Pixel i is made from src[idx[i]], and offsets is read at that same source index, so it must be
// laid out like src, not like dst. With idx = {5, 2}, dst[0] uses src[5] and offsets[5]. If dst
// and src are one buffer, an idx[i] below i reads an element already converted.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, const double* offsets, double scale) {
  using namespace zvk::reduce::radiance;
  // SIndexed keeps this call in the baseline loop, since the AVX2 branch takes SContiguous only.
  if (n != 0) RunArray(dst, src, n, SIndexed{idx}, coeffs, order, offsets, scale, SNoClip{});
}

template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, double offset, double scale) {
  using namespace zvk::reduce::radiance;
  // Order 0 reads no coefficient, while order 6 reads coeffs[0] to coeffs[6]. An order below -2
  // leaves dst as it was.
  if (n != 0) RunConstant(dst, src, n, SIndexed{idx}, coeffs, order, offset, scale, SNoClip{});
}

// The preset comes from presetMap[idx[i]], not presetMap[i]: the map describes the source frame.
// With idx[0] = 5 and presetMap[5] = 2, dst[0] uses coeffs[2], scales[2] and, for order -1 or -2,
// offsets[2][5].
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, const unsigned char* presetMap,
                unsigned int n, const double* const* coeffs, const int* orders,
                const double* const* offsets, const double* scales) {
  using namespace zvk::reduce::radiance;
  PresetLoop(dst, src, n, SIndexed{idx},
             SPresets<const double* const*>{presetMap, coeffs, orders, offsets, scales},
             SNoClip{});
}

template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, const unsigned char* presetMap,
                unsigned int n, const double* const* coeffs, const int* orders,
                const double* offsets, const double* scales) {
  using namespace zvk::reduce::radiance;
  // The loop reads offsets only for presets of order -1 or -2, so it may be null when the map
  // selects no such preset.
  PresetLoop(dst, src, n, SIndexed{idx},
             SPresets<const double*>{presetMap, coeffs, orders, offsets, scales}, SNoClip{});
}

// A value equal to lo or hi already counts as outside the window. With lo = 0, hi = 100, loFill =
// -10 and hiFill = 110, a result of 50 gets no bit, 100 is kept with bit 1, 120 becomes 110 with
// bit 4, and -30 becomes -10 with bit 2. The tests see the result after its conversion to Out.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                const double* offsets, double scale) {
  using namespace zvk::reduce::radiance;
  // SWindow<false> ORs the bit into flags[i], so bits set earlier survive and a pixel inside the
  // window leaves its byte untouched. The caller must therefore initialise flags.
  if (n != 0)
    RunArray(dst, src, n, SContiguous{}, coeffs, order, offsets, scale,
             SWindow<false>{flags, lo, hi, loFill, hiFill});
}

// The fills are compared only once a result is outside the window. With lo = 0, hi = 100 and
// hiFill = 90, a result of 95 stays 95 and sets no bit.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                double offset, double scale) {
  using namespace zvk::reduce::radiance;
  if (n != 0)
    RunConstant(dst, src, n, SContiguous{}, coeffs, order, offset, scale,
                SWindow<false>{flags, lo, hi, loFill, hiFill});
}

// The limits and fills are tables by preset number, like orders and scales, so a pixel is clipped
// with the window of the calibration that produced it.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned char* presetMap,
                unsigned int n, const double* lo, const double* hi, const double* loFill,
                const double* hiFill, const double* const* coeffs, const int* orders,
                const double* const* offsets, const double* scales) {
  using namespace zvk::reduce::radiance;
  // A preset with an order below -2 is skipped before the store, so neither dst[i] nor flags[i]
  // changes.
  PresetLoop(dst, src, n, SContiguous{},
             SPresets<const double* const*>{presetMap, coeffs, orders, offsets, scales},
             SPresetWindows{flags, lo, hi, loFill, hiFill});
}

template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned char* presetMap,
                unsigned int n, const double* lo, const double* hi, const double* loFill,
                const double* hiFill, const double* const* coeffs, const int* orders,
                const double* offsets, const double* scales) {
  using namespace zvk::reduce::radiance;
  PresetLoop(dst, src, n, SContiguous{},
             SPresets<const double*>{presetMap, coeffs, orders, offsets, scales},
             SPresetWindows{flags, lo, hi, loFill, hiFill});
}

// flags follows dst, not src: with idx = {5, 2}, clipping source element 5 marks flags[0]. It
// needs n bytes, whatever the size of the source frame.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, const double* offsets, double scale) {
  using namespace zvk::reduce::radiance;
  if (n != 0)
    RunArray(dst, src, n, SIndexed{idx}, coeffs, order, offsets, scale,
             SWindow<false>{flags, lo, hi, loFill, hiFill});
}

template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, double offset, double scale) {
  using namespace zvk::reduce::radiance;
  // A NaN result in a floating-point Out fails both limit tests, so it is stored as it is and sets
  // no bit.
  if (n != 0)
    RunConstant(dst, src, n, SIndexed{idx}, coeffs, order, offset, scale,
                SWindow<false>{flags, lo, hi, loFill, hiFill});
}

// Each pixel takes two lookups, j = idx[i] and then p = presetMap[j]. Counts and offset arrays are
// read at j, the windows at p, and dst and flags are written at i.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales) {
  using namespace zvk::reduce::radiance;
  PresetLoop(dst, src, n, SIndexed{idx},
             SPresets<const double* const*>{presetMap, coeffs, orders, offsets, scales},
             SPresetWindows{flags, lo, hi, loFill, hiFill});
}

// The type of offsets is all that tells this member from the one above, so a bare nullptr in that
// place is ambiguous.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales) {
  using namespace zvk::reduce::radiance;
  PresetLoop(dst, src, n, SIndexed{idx},
             SPresets<const double*>{presetMap, coeffs, orders, offsets, scales},
             SPresetWindows{flags, lo, hi, loFill, hiFill});
}

// Explicit instantiation of the sixteen members of the pair (TSource, Out); a generated unit
// defines TSource.
#define ZVK_RADIANCE_INSTANTIATE_INTO(Out)                                                     \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned int, const double*,    \
                                         int, const double*, double);                          \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned int, const double*,    \
                                         int, double, double);                                 \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, const unsigned char*,           \
                                         unsigned int, const double* const*, const int*,       \
                                         const double* const*, const double*);                 \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, const unsigned char*,           \
                                         unsigned int, const double* const*, const int*,       \
                                         const double*, const double*);                        \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, const unsigned int*,            \
                                         unsigned int, const double*, int, const double*,      \
                                         double);                                              \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, const unsigned int*,            \
                                         unsigned int, const double*, int, double, double);    \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, const unsigned int*,            \
                                         const unsigned char*, unsigned int,                   \
                                         const double* const*, const int*,                     \
                                         const double* const*, const double*);                 \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, const unsigned int*,            \
                                         const unsigned char*, unsigned int,                   \
                                         const double* const*, const int*, const double*,      \
                                         const double*);                                       \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*, unsigned int,   \
                                         double, double, double, double, const double*, int,   \
                                         const double*, double);                               \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*, unsigned int,   \
                                         double, double, double, double, const double*, int,   \
                                         double, double);                                      \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*,                 \
                                         const unsigned char*, unsigned int, const double*,    \
                                         const double*, const double*, const double*,          \
                                         const double* const*, const int*,                     \
                                         const double* const*, const double*);                 \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*,                 \
                                         const unsigned char*, unsigned int, const double*,    \
                                         const double*, const double*, const double*,          \
                                         const double* const*, const int*, const double*,      \
                                         const double*);                                       \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*,                 \
                                         const unsigned int*, unsigned int, double, double,    \
                                         double, double, const double*, int, const double*,    \
                                         double);                                              \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*,                 \
                                         const unsigned int*, unsigned int, double, double,    \
                                         double, double, const double*, int, double, double);  \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*,                 \
                                         const unsigned int*, const unsigned char*,            \
                                         unsigned int, const double*, const double*,           \
                                         const double*, const double*, const double* const*,   \
                                         const int*, const double* const*, const double*);     \
  template void ToRadiance<Out, TSource>(Out*, const TSource*, unsigned char*,                 \
                                         const unsigned int*, const unsigned char*,            \
                                         unsigned int, const double*, const double*,           \
                                         const double*, const double*, const double* const*,   \
                                         const int*, const double*, const double*);
