#pragma once
// The AVX2 build of the contiguous temperature loops: instantiated in the generated AVX2
// units (compiled with -mavx2) and run only on processors that have AVX2. Results are the
// same bits as the baseline loops: the same IEEE operations, one element at a time or four.

#include <cstddef>

#include "temperature/ConvertTemperature_impl.h"

namespace zvk::reduce::temperature {

/// True when the AVX2 loops run: the processor has AVX2 and they have not been turned off.
bool Avx2LoopsEnabled();

/// Turns the AVX2 loops off (false) or back on where the processor has AVX2, so that tests
/// can compare both builds on one machine.
void EnableAvx2Loops(bool enable);

namespace avx2 {

template <EShape Shape, typename D, typename S>
void ConvertRange(D* dst, const S* src, size_t begin, size_t end, double a, double b);

}  // namespace avx2
}  // namespace zvk::reduce::temperature
