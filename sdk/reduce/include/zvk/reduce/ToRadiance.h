#pragma once
/// \file
/// Counts to radiance with the polynomial of a user calibration: the rule for one value, the
/// float table of a range of 16-bit counts with its clip flags, and the sixteen typed-array
/// forms (whole frame or index list, one calibration or one per preset, with or without
/// clipping, a per-pixel offset array or one constant offset).
///
/// The rule, by order, with x the count as a double, c the coefficients, o the offset and s
/// the scale; every product and sum is a double operation rounded on its own, in this
/// grouping, and no fused multiply-add is formed:
///
/// | order      | result                                                  |
/// |------------|---------------------------------------------------------|
/// | 1          | (c1·x + c0)·s                                           |
/// | −1         | ((x − o)·c1)·s + c0 (c0 is not scaled)                  |
/// | −2         | ((x − o)·c1 + c0)·s                                     |
/// | 0          | x·s (no coefficient read)                               |
/// | 2, 3, 4    | (((c1·x + c0) + c2·x²) + c3·x³) + c4·x⁴, as far as the order goes, times s; x² = x·x, x³ = x²·x, x⁴ = x³·x |
/// | k above 4  | (Σ_{j=0..k} pow(x, j)·cj, summed from 0.0 in increasing j)·s |
/// | below −2   | no result (0.0 for the single value)                    |
///
/// Only orders −1 and −2 read an offset. Array forms widen each source element to double
/// (int64 to the nearest double, the others exactly), and a float destination receives the
/// result rounded once to the nearest float. An order below −2 writes nothing: the whole
/// call in the one-calibration forms, that pixel alone in the per-preset forms.
///
/// Clipping forms test w, the value as stored widened back to double, against the open
/// window (lo, hi): outside it (w ≤ lo or w ≥ hi), w > hiFill stores hiFill and ORs 4 into
/// the pixel's status byte, else w < loFill stores loFill and ORs 2, else the value stays and
/// 1 is ORed. Inside the window, and for NaN, the status byte is left as it was; no bit is
/// ever cleared.
///
/// Everything here runs on the caller's thread, keeps no state and allocates nothing.

#include <cstdint>

#include "zvk/TypedData.h"

// The kernel members, one per destination type (double or float) and source element type
// (double, float, long, unsigned int, int, unsigned short, short, signed char, unsigned
// char), called through the typed-array entry points below. `dst` may be `src` itself in the
// forms without an index list when both have one type: element i is read before it is
// written. Per-preset forms take every table indexed by preset number p = presetMap[j];
// offset arrays are read at the pixel's source index j (i, or idx[i] in index-list forms),
// and a null offset array stands for offset 0. n = 0 reads and writes nothing.

/// Whole frame, offset array (may be null).
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned int n, const double* coeffs, int order,
                const double* offsets, double scale);
/// Whole frame, constant offset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned int n, const double* coeffs, int order,
                double offset, double scale);
/// Whole frame per preset, offset arrays by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales);
/// Whole frame per preset, constant offsets by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales);
/// Index list (dst[i] from src[idx[i]]), offset array.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, const double* offsets, double scale);
/// Index list, constant offset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, double offset, double scale);
/// Index list per preset (p = presetMap[idx[i]]), offset arrays by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, const unsigned char* presetMap,
                unsigned int n, const double* const* coeffs, const int* orders,
                const double* const* offsets, const double* scales);
/// Index list per preset, constant offsets by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, const unsigned int* idx, const unsigned char* presetMap,
                unsigned int n, const double* const* coeffs, const int* orders,
                const double* offsets, const double* scales);
/// Clipping, offset array.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                const double* offsets, double scale);
/// Clipping, constant offset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                double offset, double scale);
/// Clipping per preset (window and fills by preset too), offset arrays by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned char* presetMap,
                unsigned int n, const double* lo, const double* hi, const double* loFill,
                const double* hiFill, const double* const* coeffs, const int* orders,
                const double* const* offsets, const double* scales);
/// Clipping per preset, constant offsets by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned char* presetMap,
                unsigned int n, const double* lo, const double* hi, const double* loFill,
                const double* hiFill, const double* const* coeffs, const int* orders,
                const double* offsets, const double* scales);
/// Clipping, index list, offset array.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, const double* offsets, double scale);
/// Clipping, index list, constant offset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, double offset, double scale);
/// Clipping, index list, per preset, offset arrays by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales);
/// Clipping, index list, per preset, constant offsets by preset.
template <typename Out, typename In>
void ToRadiance(Out* dst, const In* src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales);

namespace zvk::reduce {

/// The rule for one count x; 0.0 for an order below −2. Reads as many coefficients as the
/// order needs (none for order 0 or below −2; `coeffs` may then be null).
double ToRadiance(double x, const double* coeffs, int order, double offset, double scale);

/// Fills lut[i] with the rule at the count first + i, rounded to float, for i from 0 to
/// last − first (a range of first > last is empty: nothing is written). Without clipping a
/// non-null `flags` table is first set to 0 throughout; an order below −2 then writes no
/// entry. With clipping (`flags` required) flags[i] is set to 0, 1, 2 or 4 by the clip rule
/// tested on the stored float, and an order below −2 writes neither table. Always true.
bool CountsToRadiance(unsigned short first, unsigned short last, float* lut,
                      unsigned char* flags, bool clip, double lo, double hi, double loFill,
                      double hiFill, const double* coeffs, int order, double offset,
                      double scale);

// Typed-array entry points. Each runs the kernel member of its form chosen by the element
// types: destination double (9) or float (8), source 0 to 6, 8 or 9. Any other pair returns
// false with nothing read or written; otherwise the member runs (an order below −2 and n = 0
// included) and the result is true. No pointer, count or order is tested, except that the
// per-preset forms take `presetCount`, the number of entries of every per-preset table, and
// return false with nothing written when a preset number read for the n pixels is
// presetCount or more.

/// Whole frame with an offset array (null: no offset).
bool ToRadiance(STypedData dst, STypedData src, unsigned int n, const double* coeffs,
                int order, const double* offsets, double scale);
/// Whole frame with a constant offset.
bool ToRadiance(STypedData dst, STypedData src, unsigned int n, const double* coeffs,
                int order, double offset, double scale);
/// Per preset with offset arrays by preset.
bool ToRadiance(STypedData dst, STypedData src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales, unsigned int presetCount);
/// Per preset with constant offsets by preset.
bool ToRadiance(STypedData dst, STypedData src, const unsigned char* presetMap, unsigned int n,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales, unsigned int presetCount);
/// Index list with an offset array.
bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, const double* offsets, double scale);
/// Index list with a constant offset.
bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx, unsigned int n,
                const double* coeffs, int order, double offset, double scale);
/// Index list per preset with offset arrays by preset.
bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* const* coeffs,
                const int* orders, const double* const* offsets, const double* scales,
                unsigned int presetCount);
/// Index list per preset with constant offsets by preset.
bool ToRadiance(STypedData dst, STypedData src, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* const* coeffs,
                const int* orders, const double* offsets, const double* scales,
                unsigned int presetCount);
/// Clipping with an offset array.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                const double* offsets, double scale);
/// Clipping with a constant offset.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, unsigned int n, double lo,
                double hi, double loFill, double hiFill, const double* coeffs, int order,
                double offset, double scale);
/// Clipping per preset with offset arrays by preset.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales, unsigned int presetCount);
/// Clipping per preset with constant offsets by preset.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales, unsigned int presetCount);
/// Clipping with an index list and an offset array.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, const double* offsets, double scale);
/// Clipping with an index list and a constant offset.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                unsigned int n, double lo, double hi, double loFill, double hiFill,
                const double* coeffs, int order, double offset, double scale);
/// Clipping with an index list, per preset, with offset arrays by preset.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* const* offsets,
                const double* scales, unsigned int presetCount);
/// Clipping with an index list, per preset, with constant offsets by preset.
bool ToRadiance(STypedData dst, STypedData src, unsigned char* flags, const unsigned int* idx,
                const unsigned char* presetMap, unsigned int n, const double* lo,
                const double* hi, const double* loFill, const double* hiFill,
                const double* const* coeffs, const int* orders, const double* offsets,
                const double* scales, unsigned int presetCount);

}  // namespace zvk::reduce
