#pragma once
// The AVX2 build of the whole-frame loops without clipping (orders -2 to 4): instantiated in
// the generated AVX2 units (compiled with -mavx2, which brings no fused multiply-add) and run
// only on processors that have AVX2. Their results are the bits of the baseline loops: the
// same IEEE operations, one element at a time or four.

#include <cstddef>

#include "radiance/ToRadiance_impl.h"

namespace zvk::reduce::radiance {

/// True when the AVX2 loops run: the processor has AVX2 and they have not been turned off.
bool Avx2LoopsEnabled();

/// Turns the AVX2 loops off (false) or back on where the processor has AVX2, so that tests
/// can hold both builds to the same results on one machine.
void EnableAvx2Loops(bool enable);

namespace avx2 {

template <int F, typename Out, typename In, typename TOffset>
void FrameLoop(Out* dst, const In* src, size_t n, SRule rule, TOffset offset);

}  // namespace avx2
}  // namespace zvk::reduce::radiance
