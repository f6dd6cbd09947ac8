#pragma once
// The AVX2 build of the table-mapping loops for narrow integer sources into float values,
// the frames a camera delivers: the indices of eight pixels clamped at once, their entries
// read one by one (on the AMD EPYC it was measured on, scalar loads beat gathers by about a
// fifth) and stored four at a time; with status, the eight status bytes of the same indices
// are gathered into one word and stored at once, which took a third off the baseline loop's
// time there. Built in a unit of its own with -mavx2 and run only on processors that have
// AVX2; the results are the baseline loop's to the bit (an index is an integer clamp, a
// value or status a copied table entry).

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zvk::reduce::lut {

/// True when the AVX2 loops run: the processor has AVX2 and they have not been turned off.
bool Avx2LoopsEnabled();

/// Turns the AVX2 loops off (false) or back on where the processor has AVX2, so that tests
/// can compare both builds on one machine.
void EnableAvx2Loops(bool enable);

namespace avx2 {

/// Maps the leading elements of [0, count) of `src` through `table` into `dst`, as MapRange
/// does without status, and returns how many it did (a multiple of 8; the caller maps the
/// rest). The table holds max(lo, hi) + 1 entries and is read only there.
template <typename TIn>
size_t MapToFloat(const TIn* src, float* dst, size_t count, const float* table,
                  unsigned short lo, unsigned short hi);

/// As MapToFloat, with status: status[i] = statusTable[index] for the same elements. The
/// status table holds max(lo, hi) + 1 entries too.
template <typename TIn>
size_t MapToFloatWithStatus(const TIn* src, float* dst, unsigned char* status, size_t count,
                            const float* table, const unsigned char* statusTable,
                            unsigned short lo, unsigned short hi);

}  // namespace avx2

/// The source types the AVX2 loop serves.
template <typename TIn>
inline constexpr bool kAvx2Source = std::is_integral_v<TIn> && sizeof(TIn) <= 2;

}  // namespace zvk::reduce::lut
