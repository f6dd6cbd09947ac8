#pragma once
/// \file
/// The AVX2 build of the data formats' hot loops, float frames to 16-bit samples (scaled,
/// or clamped for the counts formats): the baseline build has no unsigned 32-to-16 bit
/// pack and so converts one sample at a time. Built in a unit of its own with -mavx2 and run only on processors that have AVX2.

#include <cstddef>
#include <cstdint>

namespace exportengine::avx2 {

/// out[i] = the sample of in[i] x factor as ScaleArray gives it (limited to 0 .. 65535 and
/// truncated toward zero, NaN giving 0), for the leading whole groups of 16 elements;
/// returns how many it did.
/// `out` and `in` do not overlap.
size_t ScaleFloatsTo16(uint16_t* out, const float* in, size_t count, float factor) noexcept;

/// out[i] = in[i] limited to 0 .. 65535 and truncated toward zero, NaN giving 0, for the
/// leading whole groups of 16 elements; returns how many it did.
size_t ClampFloatsTo16(uint16_t* out, const float* in, size_t count) noexcept;

}  // namespace exportengine::avx2
