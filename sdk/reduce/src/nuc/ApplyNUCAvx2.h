#pragma once
// The AVX2 build of the correction loops for outputs apart from their source: instantiated
// in the generated AVX2 units (compiled with -mavx2) and run only on processors that have
// AVX2. Results are the same bits as the baseline loops: the same IEEE operations, one
// element at a time or eight.

#include <cstddef>

namespace zvk::reduce::nuc {

/// True when the AVX2 loops run: the processor has AVX2 and they have not been turned off.
bool Avx2LoopsEnabled();

/// Turns the AVX2 loops off (false) or back on where the processor has AVX2, so that tests
/// can compare both builds on one machine.
void EnableAvx2Loops(bool enable);

namespace avx2 {

/// The AVX2 build of CorrectApart (ApplyNUC_impl.h): pixels [begin, end) of an n-pixel frame
/// into out[0, end - begin), `out` apart from `src` (or, without a map, exactly in place).
template <typename TOut, typename TIn>
unsigned int CorrectApart(TOut* out, const TIn* src, size_t begin, size_t end, unsigned int n,
                          const float* gain, const short* offset, const unsigned int* map,
                          bool clamp, double minValue, double maxValue);

}  // namespace avx2
}  // namespace zvk::reduce::nuc
