#pragma once
// The AVX2 build of the whole-frame chain with one record: instantiated in the generated AVX2
// units (compiled with -mavx2, which brings no fused multiply-add) and run only on processors
// that have AVX2. Its results are the bits of the baseline loops: the same IEEE operations and
// library calls, one element at a time or four.

#include <cstddef>

#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce::usercal {

// What a kernel turns a pixel into.
enum EConversion { kCountsToTemperature, kCountsToRadiance, kRadianceToTemperature };

/// True when the AVX2 loops run: the processor has AVX2 and they have not been turned off.
bool Avx2LoopsEnabled();

/// Turns the AVX2 loops off (false) or back on where the processor has AVX2, so that tests
/// can hold both builds to the same results on one machine.
void EnableAvx2Loops(bool enable);

namespace avx2 {

template <EConversion C, typename In, typename Out>
void WholeFrame(const In* src, Out* dst, size_t n, const SRadianceParams& rad,
                const STemperatureParams& temp, const SCommonParams& common);

}  // namespace avx2
}  // namespace zvk::reduce::usercal
